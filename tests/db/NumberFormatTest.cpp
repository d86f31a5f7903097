#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "db/NumberFormat.h"

namespace {

std::string general(double value, char separator = '.') {
    std::string text = "kept:";
    db::appendGeneralNumber(text, value, separator);
    EXPECT_EQ(text.substr(0, 5), "kept:") << "appends to what is there";
    return text.substr(5);
}

template <typename T>
std::string integer(T value) {
    std::string text;
    db::appendInteger(text, value);
    return text;
}

struct Case {
    double value;
    const char* text;
};

TEST(NumberFormatGeneral, CommonValuesAndTheFormBoundaries) {
    const Case cases[] = {
        {1.5, "1.5"},
        {-2.25, "-2.25"},
        {100, "100"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {std::numbers::pi, "3.14159265358979"},
        {123456789012345, "123456789012345"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456, "1.23456789012346E15"},
        {1e20, "1E20"},
        {0.00015, "0.00015"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {-0.0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(general(c.value), c.text) << c.value;
}

TEST(NumberFormatGeneral, EighteenDigitsFirstThenFifteen) {
    // Rounding the exact value to 15 digits would give ...218 and ...5993.
    const Case cases[] = {
        {372057198984218.5, "372057198984219"},
        {80757857574.59935, "80757857574.5994"},
        {100000000000000.5, "100000000000001"},
        {0.1 + 0.2, "0.3"},
        {-372057198984218.5, "-372057198984219"},
    };
    for (const Case& c : cases) EXPECT_EQ(general(c.value), c.text) << c.value;
}

TEST(NumberFormatGeneral, CarryAndExponentBoundaries) {
    const Case cases[] = {
        {999999999999999.5, "1E15"},  // the carry runs out of the first digit
        {9999999999999999.0, "1E16"},
        {99999.99999999999, "100000"},
        {1e14, "100000000000000"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.001, "0.001"},
        {0.000123456789012345678, "0.000123456789012346"},
        {-0.00001, "-1E-5"},
        {0.00009999, "9.999E-5"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::min(), "2.2250738585072E-308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {-1e-300, "-1E-300"},
        // On either side of 15 shortest digits, and of the smallest normal value.
        {0.1, "0.1"},
        {std::nextafter(0.1, 1.0), "0.1"},
        {std::nextafter(1.0, 0.0), "1"},
        {123456789.012345, "123456789.012345"},
        {123456789.0123456, "123456789.012346"},
        {2.2250738585072009e-308, "2.2250738585072E-308"},
    };
    for (const Case& c : cases) EXPECT_EQ(general(c.value), c.text) << c.value;
}

TEST(NumberFormatGeneral, ValuesWithoutDigits) {
    EXPECT_EQ(general(0.0), "0");
    EXPECT_EQ(general(-0.0), "0");
    EXPECT_EQ(general(std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(general(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(general(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(general(-std::numeric_limits<double>::quiet_NaN()), "NAN");
}

TEST(NumberFormatGeneral, SinglesWidenedExactly) {
    const Case cases[] = {
        {0.1f, "0.100000001490116"},
        {1.5f, "1.5"},
        {16777216.0f, "16777216"},
        {3.4028235e38f, "3.40282346638529E38"},
        {-1e-10f, "-1.00000001335143E-10"},
    };
    for (const Case& c : cases) EXPECT_EQ(general(c.value), c.text) << c.value;
}

TEST(NumberFormatGeneral, TheSeparatorGiven) {
    EXPECT_EQ(general(1.5, ','), "1,5");
    EXPECT_EQ(general(1.5e-7, ','), "1,5E-7");
    EXPECT_EQ(general(0.0001, ','), "0,0001");
    EXPECT_EQ(general(1234567.25, ','), "1234567,25");  // no grouping
    EXPECT_EQ(general(100, ','), "100");
}

TEST(NumberFormatInteger, ExtremesOfEveryWidth) {
    EXPECT_EQ(integer(std::int8_t{-128}), "-128");
    EXPECT_EQ(integer(std::int8_t{127}), "127");
    EXPECT_EQ(integer(std::uint8_t{255}), "255");
    EXPECT_EQ(integer(std::int16_t{-32768}), "-32768");
    EXPECT_EQ(integer(std::uint16_t{65535}), "65535");
    EXPECT_EQ(integer(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(integer(std::numeric_limits<std::uint32_t>::max()), "4294967295");
    EXPECT_EQ(integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(integer(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
    EXPECT_EQ(integer(0), "0");
    EXPECT_EQ(integer(-5), "-5");
}

}  // namespace
