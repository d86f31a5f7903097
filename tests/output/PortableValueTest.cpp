// The portable value style: each kind of value as one text, the same in
// every locale, that reads back to the value.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "output/PortableValue.h"
#include "platform/errors/Exception.h"
#include "platform/locale/UserLocale.h"

namespace {

using columnkind::ColumnKind;
using output::appendPortableValue;
using platform::Decimal;
using platform::TextForm;
using platform::Variant;

std::string portable(const Variant& v, ColumnKind type = ColumnKind::Unknown, TextForm form = TextForm::Utf8) {
    std::string out;
    appendPortableValue(out, v, type, form);
    return out;
}

Decimal decimal(bool negative, std::uint32_t hi, std::uint64_t lo, std::uint8_t scale) {
    Decimal d;
    d.negative = negative;
    d.hi32 = hi;
    d.lo64 = lo;
    d.scale = scale;
    return d;
}

struct Case {
    const char* what;
    Variant value;
    ColumnKind type;
    const char* text;
};

TEST(PortableValue, EachKindHasOneText) {
    const double minute = 1.0 / 1440;
    const Case cases[] = {
        {"Integer at its least", Variant::fromI2(-32768), ColumnKind::Integer, "-32768"},
        {"Long Integer at its least", Variant::fromI4(std::numeric_limits<std::int32_t>::min()), ColumnKind::Long,
         "-2147483648"},
        {"Byte at its most", Variant::fromUI1(255), ColumnKind::Byte, "255"},
        {"a 64-bit integer at its least", Variant::fromI8(std::numeric_limits<std::int64_t>::min()), ColumnKind::Unknown,
         "-9223372036854775808"},
        {"a double of one digit", Variant::fromR8(0.1), ColumnKind::Double, "0.1"},
        {"a third in full", Variant::fromR8(1.0 / 3), ColumnKind::Double, "0.3333333333333333"},
        {"two thirds in full", Variant::fromR8(2.0 / 3), ColumnKind::Double, "0.6666666666666666"},
        {"seventeen digits", Variant::fromR8(0.30000000000000004), ColumnKind::Double, "0.30000000000000004"},
        {"the largest double", Variant::fromR8(DBL_MAX), ColumnKind::Double, "1.7976931348623157e+308"},
        {"the least subnormal", Variant::fromR8(std::numeric_limits<double>::denorm_min()), ColumnKind::Double,
         "5e-324"},
        {"the least normal", Variant::fromR8(DBL_MIN), ColumnKind::Double, "2.2250738585072014e-308"},
        {"2^53 + 1 is not a double", Variant::fromR8(9007199254740993.0), ColumnKind::Double, "9007199254740992"},
        {"a large round number", Variant::fromR8(1e20), ColumnKind::Double, "1e+20"},
        {"a small one", Variant::fromR8(1e-5), ColumnKind::Double, "1e-05"},
        {"fixed when as short", Variant::fromR8(0.001), ColumnKind::Double, "0.001"},
        {"an exponent when shorter", Variant::fromR8(0.0001), ColumnKind::Double, "1e-04"},
        {"an integral double", Variant::fromR8(-123456789012345.0), ColumnKind::Double, "-123456789012345"},
        {"negative zero", Variant::fromR8(-0.0), ColumnKind::Double, "-0"},
        {"infinity", Variant::fromR8(std::numeric_limits<double>::infinity()), ColumnKind::Double, "inf"},
        {"minus infinity", Variant::fromR8(-std::numeric_limits<double>::infinity()), ColumnKind::Double, "-inf"},
        {"not a number", Variant::fromR8(-std::numeric_limits<double>::quiet_NaN()), ColumnKind::Double, "nan"},
        {"a single: its own shortest text", Variant::fromR4(0.1f), ColumnKind::Single, "0.1"},
        {"a third as a single", Variant::fromR4(1.0f / 3), ColumnKind::Single, "0.33333334"},
        {"the largest single", Variant::fromR4(FLT_MAX), ColumnKind::Single, "3.4028235e+38"},
        {"2^24 + 1 is not a single", Variant::fromR4(16777217.0f), ColumnKind::Single, "16777216"},
        {"Currency zero", Variant::fromCy(0), ColumnKind::Currency, "0.0000"},
        {"Currency's least unit", Variant::fromCy(-1), ColumnKind::Currency, "-0.0001"},
        {"Currency at its least", Variant::fromCy(std::numeric_limits<std::int64_t>::min()), ColumnKind::Currency,
         "-922337203685477.5808"},
        {"Currency at its most", Variant::fromCy(std::numeric_limits<std::int64_t>::max()), ColumnKind::Currency,
         "922337203685477.5807"},
        {"Decimal at its most", Variant::fromDecimal(decimal(false, 0xFFFFFFFFu, ~0ull, 0)), ColumnKind::Decimal,
         "79228162514264337593543950335"},
        {"Decimal with 28 decimals", Variant::fromDecimal(decimal(false, 0, 1, 28)), ColumnKind::Decimal,
         "0.0000000000000000000000000001"},
        {"Decimal keeps its scale", Variant::fromDecimal(decimal(true, 0, 31400, 4)), ColumnKind::Decimal, "-3.1400"},
        {"Decimal below one", Variant::fromDecimal(decimal(false, 0, 5, 2)), ColumnKind::Decimal, "0.05"},
        {"Decimal zero has no sign", Variant::fromDecimal(decimal(true, 0, 0, 1)), ColumnKind::Decimal, "0.0"},
        {"the day dates count from, at midnight: a time", Variant::fromDate(0.0), ColumnKind::DateTime, "00:00:00"},
        {"a time on no date", Variant::fromDate(0.25 + minute), ColumnKind::DateTime, "06:01:00"},
        {"a date at midnight", Variant::fromDate(45351.0), ColumnKind::DateTime, "2024-02-29"},
        {"a date and a time", Variant::fromDate(45351.5 + 1.0 / 86400), ColumnKind::DateTime, "2024-02-29 12:00:01"},
        {"the day before: its fraction runs forward", Variant::fromDate(-1.25), ColumnKind::DateTime,
         "1899-12-29 06:00:00"},
        {"before 1900", Variant::fromDate(-36522.0), ColumnKind::DateTime, "1800-01-01"},
        {"before 1900, with a time", Variant::fromDate(-36522.5), ColumnKind::DateTime, "1800-01-01 12:00:00"},
        {"the Gregorian calendar's first day", Variant::fromDate(-115858.0), ColumnKind::DateTime, "1582-10-15"},
        {"the first day of all", Variant::fromDate(-657434.0), ColumnKind::DateTime, "0100-01-01"},
        {"after 9000", Variant::fromDate(2593389.75), ColumnKind::DateTime, "9000-06-15 18:00:00"},
        {"the last second of all", Variant::fromDate(2958465.0 + 86399.0 / 86400), ColumnKind::DateTime,
         "9999-12-31 23:59:59"},
        {"a time that rounds up to the next day", Variant::fromDate(45350.0 + 86399.6 / 86400), ColumnKind::DateTime,
         "2024-02-29"},
        {"Yes", Variant::fromBool(true), ColumnKind::Boolean, "true"},
        {"No", Variant::fromBool(false), ColumnKind::Boolean, "false"},
        {"a text", Variant::fromString(u"日本語\t😀"), ColumnKind::Text, "日本語\t😀"},
        {"a Replication ID", Variant::fromString(u"{guid {0123ABCD-89AB-CDEF-0123-456789ABCDEF}}"), ColumnKind::ReplicationId,
         "{0123ABCD-89AB-CDEF-0123-456789ABCDEF}"},
        {"a text that looks like one", Variant::fromString(u"{guid {X}}"), ColumnKind::Text, "{guid {X}}"},
        {"binary", Variant::fromBytes({0x00, 0xFF, 0x10, 0xAB}), ColumnKind::OleObject, "00ff10ab"},
        {"empty binary", Variant::fromBytes({}), ColumnKind::Binary, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(portable(c.value, c.type), c.text);
    }
}

// Nothing of the user's locale reaches the texts.
TEST(PortableValue, TheLocaleChangesNothing) {
    const Variant values[] = {Variant::fromR8(1234.5), Variant::fromCy(12345), Variant::fromDate(45351.75),
                              Variant::fromBool(true), Variant::fromR4(0.5f)};
    std::vector<std::string> plain;
    for (const Variant& v : values) plain.push_back(portable(v));
    for (const char* name : {"de_DE", "ja_JP", "ar_EG", "fr_CH"}) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromLatin1(name));
        platform::setUserLocaleForTesting(&locale);
        for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(portable(values[i]), plain[i]);
        platform::setUserLocaleForTesting(nullptr);
    }
}

TEST(PortableValue, ADateOutsideTheCalendarIsTheWindowsError) {
    for (double days : {2958466.0, -657435.0, std::numeric_limits<double>::quiet_NaN(), 1e300}) {
        SCOPED_TRACE(days);
        try {
            portable(Variant::fromDate(days));
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.message(), "Date 型から OleStr 型へのバリアント型変換でのオーバーフローエラー");
        }
    }
}

TEST(PortableValue, NullAndEmptyAreNull) {
    EXPECT_TRUE(output::isNullValue(Variant::null()));
    EXPECT_TRUE(output::isNullValue(Variant()));
    Variant null = Variant::null();
    EXPECT_TRUE(output::isNullValue(Variant::byRef(platform::VT_VARIANT, &null)));
    EXPECT_FALSE(output::isNullValue(Variant::fromString(u"")));
    EXPECT_FALSE(output::isNullValue(Variant::fromI4(0)));
}

// Appended after what the text already holds, in either form of text.
TEST(PortableValue, AppendsInTheFormAsked) {
    std::string out = "x=";
    appendPortableValue(out, Variant::fromString(u"ä"), ColumnKind::Text, TextForm::Utf8);
    EXPECT_EQ(out, "x=\xC3\xA4");
    out = "x=";
    appendPortableValue(out, Variant::fromR8(0.5), ColumnKind::Double, TextForm::CodePage);
    EXPECT_EQ(out, "x=0.5");
}

}  // namespace
