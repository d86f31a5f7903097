#pragma once
// Values of the records that mkmdb writes, as plain C++ values.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mkmdb {

using Bytes = std::vector<std::uint8_t>;

// A Currency amount: a count of 1/10000 units.
struct Currency {
    std::int64_t units = 0;
    bool operator==(const Currency&) const = default;
};

// A Date/Time: days since 1899-12-30, the fraction being the time of day.
struct Date {
    double days = 0;
    bool operator==(const Date&) const = default;
};

// A scaled decimal: (negative ? -1 : 1) * magnitude / 10^scale, the magnitude
// being a 96-bit unsigned integer (hi:mid:lo).
struct Decimal {
    bool negative = false;
    std::uint8_t scale = 0;
    std::uint32_t hi = 0, mid = 0, lo = 0;

    // Parses "-123.4500", "42", "+0.5"; throws std::invalid_argument.
    static Decimal parse(std::string_view text);
    // The value as text with exactly `scale` decimals ("-123.4500").
    std::string toString() const;
    bool operator==(const Decimal&) const = default;
};

// A Replication ID. `bytes` are in the order the file stores them: the first
// three groups little-endian, as Windows lays out a GUID in memory.
struct Guid {
    std::array<std::uint8_t, 16> bytes{};

    // Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional);
    // throws std::invalid_argument.
    static Guid parse(std::string_view text);
    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
    std::string toString() const;
    bool operator==(const Guid&) const = default;
};

// One field of a record. std::monostate is an empty (null) field.
//  bool           Yes/No
//  std::int64_t   Byte, Integer, Long Integer (range-checked); also Single, Double, Decimal
//  double         Single, Double, Date/Time
//  std::u16string Text, Memo; Replication ID and Decimal as text
//  Bytes          OLE Object, Binary
using Value = std::variant<std::monostate, bool, std::int64_t, double, std::u16string, Bytes,
                           Currency, Date, Decimal, Guid>;

inline const Value null{};

// UTF-8 to UTF-16 (for names and texts written in source as UTF-8);
// throws std::invalid_argument on malformed input.
std::u16string u16(std::string_view utf8);
// UTF-16 to UTF-8; throws std::invalid_argument on unpaired surrogates.
std::string utf8(std::u16string_view text);

}  // namespace mkmdb
