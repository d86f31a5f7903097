/*
 * Drives the database engine through automation calls made by name, and turns the results into
 * plain values that tests can compare. A test's set-up enters the apartment and registers the
 * engine, which must come before openDatabase creates the engine object by its ProgID. The
 * database variant returned there is the input of tableDefs, fieldNames and readRecords, and
 * readRecords takes its column order from fieldNames. describe then writes values as text that
 * shows kind as well as payload, so an I2 and an I4 of equal value still differ. The builders at
 * the end make the expected variants.
 */
#include "EngineTestSupport.h"

#include <cinttypes>
#include <cstdio>

#include "jet/Engine.h"
#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"

namespace jettest {

using platform::OleArgs;
using platform::Variant;

void EngineTest::SetUp() {
    platform::coInitialize();
    jet::registerEngine();
}

// Runs after the test body has returned, so variants held in its locals are destroyed before the
// apartment is left.
void EngineTest::TearDown() { platform::coUninitialize(); }

Variant openDatabase(const std::string& path) {
    Variant engine = platform::createOleObject(jet::kEngineProgId);
    // The two flags ask for shared, read-only use.
    return platform::oleCall(engine, "OpenDatabase", OleArgs().str(path).boolean(false).boolean(true));
}

std::string messageOf(const std::function<void()>& f) {
    try {
        // Only platform::Exception becomes text; an exception of another type passes through to
        // the caller.
        f();
    } catch (const platform::Exception& e) {
        return e.message();
    }
    return "(no error)";
}

std::vector<std::pair<std::string, std::uint32_t>> tableDefs(const Variant& db) {
    std::vector<std::pair<std::string, std::uint32_t>> out;
    const std::int32_t count = platform::oleGet(platform::oleGet(db, "TableDefs"), "Count").i4;
    for (std::int32_t i = 0; i < count; ++i) {
        Variant def = platform::oleGet(db, "TableDefs", OleArgs().int32(i));
        // Attributes arrives as a signed I4. The cast keeps its bits, so -2147483648 compares
        // equal to 0x80000000.
        out.emplace_back(platform::wideToAnsi(platform::oleGet(def, "Name").bstr),
                         static_cast<std::uint32_t>(platform::oleGet(def, "Attributes").i4));
    }
    return out;
}

std::vector<std::string> fieldNames(const Variant& db, const std::string& table) {
    Variant def = platform::oleGet(db, "TableDefs", OleArgs().str(table));
    const std::int32_t count = platform::oleGet(platform::oleGet(def, "Fields"), "Count").i4;
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < count; ++i)
        names.push_back(platform::wideToAnsi(
            platform::oleGet(platform::oleGet(def, "Fields", OleArgs().int32(i)), "Name").bstr));
    return names;
}

std::vector<std::vector<Variant>> readRecords(const Variant& db, const std::string& table) {
    const std::vector<std::string> names = fieldNames(db, table);
    Variant rs = platform::oleCall(db, "OpenRecordset", OleArgs().str(table).int32(1));
    std::vector<std::vector<Variant>> rows;
    // EOF is tested before the first read, so an empty table gives no rows.
    while (!platform::oleGet(rs, "EOF").boolVal) {
        std::vector<Variant> row;
        // Values are fetched by name in the order of fieldNames, so row[i] belongs to names[i].
        for (const std::string& name : names)
            row.push_back(platform::oleGet(platform::oleGet(rs, "Fields", OleArgs().str(name)), "Value"));
        rows.push_back(std::move(row));
        platform::oleProc(rs, "MoveNext");
    }
    platform::oleProc(rs, "Close");
    return rows;
}

namespace {

// Each pass divides the whole number by 10 from the top word down, and the final remainder is the
// next digit from the right. Words {0, 1, 5} stand for 4294967301: the first pass leaves {0, 0,
// 429496730} and yields 1. A remainder is at most 9, so each quotient fits 32 bits again.
std::string decimalDigits(const platform::Decimal& d) {
    // 96-bit magnitude to decimal digits by repeated division.
    std::uint32_t words[3] = {d.hi32, static_cast<std::uint32_t>(d.lo64 >> 32), static_cast<std::uint32_t>(d.lo64)};
    std::string digits;
    for (;;) {
        std::uint64_t rest = 0;
        bool zero = true;
        for (std::uint32_t& w : words) {
            const std::uint64_t cur = (rest << 32) | w;
            w = static_cast<std::uint32_t>(cur / 10);
            rest = cur % 10;
            zero = zero && w == 0;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + rest));
        // Tested after the digit is stored, so a magnitude of zero gives "0" and not an empty
        // string.
        if (zero) break;
    }
    return digits;
}

// Seventeen significant digits tell any two different doubles apart; 0.1 prints as
// 0.10000000000000001.
std::string printf17(const char* kind, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s %.17g", kind, v);
    return buffer;
}

}  // namespace

std::string describe(const Variant& v) {
    switch (v.vt) {
    case platform::VT_EMPTY: return "Empty";
    case platform::VT_NULL: return "Null";
    // A true value must be exactly VARIANT_TRUE; another nonzero value gives "Bool ?" and so
    // matches neither expected text.
    case platform::VT_BOOL: return v.boolVal == platform::VARIANT_TRUE ? "Bool True" : v.boolVal == 0 ? "Bool False" : "Bool ?";
    case platform::VT_UI1: return "UI1 " + std::to_string(v.ui1);
    case platform::VT_I2: return "I2 " + std::to_string(v.i2);
    case platform::VT_I4: return "I4 " + std::to_string(v.i4);
    case platform::VT_CY: return "CY " + std::to_string(v.cy);
    case platform::VT_R4: return printf17("R4", v.r4);
    case platform::VT_R8: return printf17("R8", v.r8);
    case platform::VT_DATE: return printf17("Date", v.date);
    case platform::VT_BSTR: return "Str " + platform::wideToAnsi(v.bstr);
    case platform::VT_DECIMAL:
        // Digits and scale stay separate, so 1.5 (15 scale 1) and 1.50 (150 scale 2) do not
        // compare equal.
        return std::string("Dec ") + (v.decVal.negative ? "-" : "") + decimalDigits(v.decVal) + " scale " +
               std::to_string(v.decVal.scale);
    // Shows only the length; two arrays of the same size describe alike, and their contents need
    // fnv1a.
    case platform::VT_ARRAY | platform::VT_UI1: return "Bytes " + std::to_string(v.array ? v.array->bytes.size() : 0);
    default: return "Kind " + std::to_string(v.vt);
    }
}

std::vector<std::vector<std::string>> describe(const std::vector<std::vector<Variant>>& rows) {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : rows) {
        out.emplace_back();
        for (const Variant& v : row) out.back().push_back(describe(v));
    }
    return out;
}

Variant Str(const char16_t* text) { return Variant::fromString(text); }
Variant I2(std::int16_t v) { return Variant::fromI2(v); }
Variant I4(std::int32_t v) { return Variant::fromI4(v); }
Variant UI1(std::uint8_t v) { return Variant::fromUI1(v); }
Variant R8(double v) { return Variant::fromR8(v); }
Variant Cy(std::int64_t v) { return Variant::fromCy(v); }
Variant Bool(bool v) { return Variant::fromBool(v); }

Variant Dec(bool negative, std::uint64_t magnitude, std::uint8_t scale) {
    platform::Decimal d;
    d.negative = negative;
    d.lo64 = magnitude;
    d.scale = scale;
    return Variant::fromDecimal(d);
}

Variant Date(int year, int month, int day, int hour, int minute, int second) {
    // Days from 1899-12-30 by the civil calendar.
    auto daysFromCivil = [](int y, int m, int d) {
        // Years are counted from March, so January and February belong to the year before and a
        // leap day falls at the year's end.
        y -= m <= 2;
        const int era = (y >= 0 ? y : y - 399) / 400;
        const int yoe = y - era * 400;
        const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe - 719468;
    };
    // The lambda's own epoch cancels out here: 1899-12-30 gives 0 and 1900-01-01 gives 2.
    const int days = daysFromCivil(year, month, day) - daysFromCivil(1899, 12, 30);
    // The time is a fraction of a day, so 12:00:00 adds 0.5.
    return Variant::fromDate(days + (hour * 3600 + minute * 60 + second) / 86400.0);
}

std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    // The product wraps modulo 2^64, as the hash requires; empty input returns the starting value.
    for (std::uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
    return h;
}

}  // namespace jettest
