#pragma once
// The program's own number texts: integers, and the general number format of
// single and double values (currency values are the platform's conversion's,
// VarBstrFromCy). ASCII digits, "-" for negatives, no grouping; the decimal
// separator is given by the caller.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <string>

namespace db {

// Appends the integer in decimal: "-" before a negative value, no plus sign,
// no leading zeros, every value of every width in full.
template <std::integral T>
void appendInteger(std::string& out, T value) {
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

// Appends the general number form of a double: 0 for either zero, "INF",
// "-INF", "NAN"; otherwise the value taken to 18 significant digits (rounded
// to nearest), then cut to 15 with the 16th digit deciding (5 or more rounds
// up), trailing zeros removed; scientific ("1.5E-7", "1E20") when the
// decimal exponent E of 0.d1d2...dn x 10^E is above 15 or below -3, fixed
// otherwise.
void appendGeneralNumber(std::string& out, double value, char separator);

}  // namespace db
