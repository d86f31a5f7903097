#pragma once
// The text of an automation value, as the grid shows it and the export
// writes it: a byte string in the code page, nothing quoted or escaped. The
// same rules give UTF-8 instead, for an export in an encoding of its own
// (platform::TextForm).

#include <string>

#include "platform/automation/OleConversions.h"
#include "platform/text/CodePage.h"
#include "platform/automation/Variant.h"
#include "platform/automation/VariantChangeType.h"

namespace db {

// The cell text of a field value: empty for Null (also behind by-reference
// links to values), otherwise valueToText. Raises what valueToText raises.
std::string fieldValueToCellText(const platform::Variant& value);
// The same into `out`, replacing what it held: a caller that converts many
// values keeps one text and its buffer. With TextForm::Utf8 the text is
// UTF-8 whatever the code page.
void fieldValueToCellText(const platform::Variant& value, std::string& out,
                          platform::TextForm form = platform::TextForm::CodePage);

// The text of a value by its kind; a Null value is an error. Raises
// EVariantTypeCastError, EVariantOverflowError or EVariantError with the
// message for the failure (see ConversionError.h).
std::string valueToText(const platform::Variant& value, platform::TextForm form = platform::TextForm::CodePage);

// For tests: the automation library's conversions that the value texts
// call. A test puts in conversions that fail with codes the library's own
// never give, to see the message for each; resetConversionsForTesting()
// puts the library's back.
struct ValueTextConversions {
    platform::HRESULT (*varBstrFromCy)(std::int64_t, platform::LCID, std::uint32_t, std::u16string&) =
        &platform::VarBstrFromCy;
    platform::HRESULT (*varBstrFromDate)(double, platform::LCID, std::uint32_t, std::u16string&) =
        &platform::VarBstrFromDate;
    platform::HRESULT (*varBstrFromBool)(std::int16_t, platform::LCID, std::uint32_t, std::u16string&) =
        &platform::VarBstrFromBool;
    platform::HRESULT (*variantChangeTypeEx)(platform::Variant&, const platform::Variant&, platform::LCID,
                                             std::uint16_t, platform::VARTYPE) = &platform::VariantChangeTypeEx;
};
ValueTextConversions& conversionsForTesting();
void resetConversionsForTesting();

}  // namespace db
