#pragma once
// The texts the program makes itself for currency, date and Boolean values
// when the automation library lacks the conversion of that kind.

#include <cstdint>
#include <string>

#include "platform/Variant.h"

namespace db {

// The general number format with the program's decimal separator (at most
// four decimals, no currency symbol).
std::string currencyFallbackText(std::int64_t count);

// The user's short date pattern as it stands, then, when the hour, minute or
// second is not zero, a space and the time with seconds; rounded to the
// nearest second. DISP_E_OVERFLOW outside 1 January 100 to 31 December 9999.
platform::HRESULT dateFallbackText(double value, std::string& out);

// "-1" for any non-zero value, "0" for zero.
std::string booleanFallbackText(std::int16_t value);

}  // namespace db
