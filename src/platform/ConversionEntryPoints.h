#pragma once
// The table of the automation library's conversions that the value text
// calls. It is filled once at start-up; an entry left empty is one that the
// library lacks, and the value text then uses its own fallback.

#include <cstdint>
#include <string>

#include "platform/OleConversions.h"

namespace platform {

struct ConversionEntryPoints {
    HRESULT (*varBstrFromCy)(std::int64_t, LCID, std::uint32_t, std::u16string&) = nullptr;
    HRESULT (*varBstrFromDate)(double, LCID, std::uint32_t, std::u16string&) = nullptr;
    HRESULT (*varBstrFromBool)(std::int16_t, LCID, std::uint32_t, std::u16string&) = nullptr;
    HRESULT (*variantChangeTypeEx)(Variant&, const Variant&, LCID, std::uint16_t, VARTYPE) = nullptr;
};

// Fills the table. Later calls do nothing.
void initConversions();

// The table; filled on first use when initConversions() has not run.
const ConversionEntryPoints& conversions();

// For tests: the table itself, filled, so that an entry can be emptied or
// replaced; and a reset that fills it again.
ConversionEntryPoints& conversionsForTesting();
void resetConversionsForTesting();

}  // namespace platform
