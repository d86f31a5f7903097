#pragma once
// The errors of the value text: a failure code of a conversion becomes an
// error with the program's message for that code.

#include <string>
#include <string_view>

#include "platform/automation/Variant.h"

namespace db {

// The message for a failure code of the conversion of a `source` kind to a
// `target` kind (the names as variantKindName gives them), in the code page.
std::string conversionErrorMessage(platform::HRESULT code, std::string_view source, std::string_view target);

// Raises that message: EVariantTypeCastError for DISP_E_TYPEMISMATCH,
// EVariantOverflowError for DISP_E_OVERFLOW, EVariantError otherwise.
[[noreturn]] void raiseConversionError(platform::HRESULT code, std::string_view source, std::string_view target);

}  // namespace db
