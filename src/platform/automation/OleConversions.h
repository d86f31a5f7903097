#pragma once
// Conversions of currency, date and Boolean values to strings, with the
// contracts of the platform's automation library: each gives a newly made
// UTF-16 string, or a failure code and no string (the conversion of any
// value: VariantChangeType.h). They follow the user's regional settings
// (userLocale()) at the moment of the call.

#include <cstdint>
#include <string>

#include "platform/automation/Variant.h"

namespace platform {

using LCID = std::uint32_t;

// The only locale identifier these conversions know: the user's default.
// Any other gives E_INVALIDARG.
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;

// A currency value (count of 1/10000): its exact decimal value, the fraction
// without trailing zeros (no separator without a fraction), "-" before a
// negative value, the locale's decimal separator; no grouping, no symbol.
// `flags` are not used.
HRESULT VarBstrFromCy(std::int64_t value, LCID lcid, std::uint32_t flags, std::u16string& out);

// A date value in the general date form: the date in the locale's short date
// pattern with a four-digit year and the time in its short time pattern with
// seconds; the date alone when the time of day is 0, the time alone when the
// date is 30 December 1899. Rounded to the nearest second. DISP_E_OVERFLOW
// outside 1 January 100 to 31 December 9999. `flags` are not used.
HRESULT VarBstrFromDate(double value, LCID lcid, std::uint32_t flags, std::u16string& out);

// A Boolean: "True" for any non-zero value, "False" for zero. `flags` are not
// used (no localized names).
HRESULT VarBstrFromBool(std::int16_t value, LCID lcid, std::uint32_t flags, std::u16string& out);

}  // namespace platform
