#pragma once
// The number texts of the platform's conversions to strings. The decimal
// separator is the user locale's; nothing else of the locale is applied (no
// grouping, no currency symbol, ASCII digits and "-").

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/automation/Variant.h"

namespace platform {

// An integer in decimal.
std::u16string integerText(std::int64_t value);
std::u16string unsignedText(std::uint64_t value);

// A currency value (a count of 1/10000) exactly, into `out` (replacing what
// it held): the fraction without trailing zeros and no separator when there
// is none.
void currencyText(std::int64_t count, std::u16string_view separator, std::u16string& out);

// A decimal exactly, written as currencyText writes its value. E_INVALIDARG
// for a scale above 28.
HRESULT decimalText(const Decimal& value, std::u16string_view separator, std::u16string& out);

// A floating-point number with at most `digits` significant digits, in the
// shortest of the fixed and the scientific forms as C's %G chooses them
// ("1E+20", "1E-05"); "INF", "-INF" and "NAN" for the values without digits.
std::u16string realText(double value, int digits, std::u16string_view separator);

}  // namespace platform
