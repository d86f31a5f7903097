// The value helpers: decimals and GUIDs as text, UTF-8 and UTF-16.

#include "mkmdb/Value.h"

#include <gtest/gtest.h>

using namespace mkmdb;

TEST(MkmdbValue, DecimalsParseAndPrint) {
    const struct {
        const char* text;
        bool negative;
        int scale;
        std::uint32_t hi, mid, lo;
        const char* printed;
    } cases[] = {
        {"0", false, 0, 0, 0, 0, "0"},
        {"-0.50", true, 2, 0, 0, 50, "-0.50"},
        {"+12.345", false, 3, 0, 0, 12345, "12.345"},
        {"4294967296", false, 0, 0, 1, 0, "4294967296"},
        {"79228162514264337593543950335", false, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF,
         "79228162514264337593543950335"},
        {"-0.0000000000000000000000000001", true, 28, 0, 0, 1, "-0.0000000000000000000000000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Decimal d = Decimal::parse(c.text);
        EXPECT_EQ(d, (Decimal{c.negative, std::uint8_t(c.scale), c.hi, c.mid, c.lo}));
        EXPECT_EQ(d.toString(), c.printed);
    }
    for (const char* bad : {"", "-", ".", "1e5", "1.2.3", "79228162514264337593543950336", " 1"})
        EXPECT_THROW(Decimal::parse(bad), std::invalid_argument) << bad;
}

TEST(MkmdbValue, GuidsParseInStoredOrderAndPrintBack) {
    const Guid g = Guid::parse("{00112233-4455-6677-8899-AABBCCDDEEFF}");
    const std::array<std::uint8_t, 16> stored = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(g.bytes, stored);
    EXPECT_EQ(g.toString(), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(Guid::parse("00112233-4455-6677-8899-aabbccddeeff"), g);
    for (const char* bad : {"", "{00112233-4455-6677-8899-AABBCCDDEEF}", "00112233x4455-6677-8899-AABBCCDDEEFF",
                            "{0011223G-4455-6677-8899-AABBCCDDEEFF}"})
        EXPECT_THROW(Guid::parse(bad), std::invalid_argument) << bad;
}

TEST(MkmdbValue, Utf8AndUtf16ConvertBothWays) {
    const struct {
        const char* utf8;
        std::u16string utf16;
    } cases[] = {{"", u""}, {"abc", u"abc"}, {"Жé", u"Жé"}, {"日本", u"日本"}, {"😀", u"\xD83D\xDE00"}};
    for (const auto& c : cases) {
        EXPECT_EQ(u16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(utf8(c.utf16), c.utf8) << c.utf8;
    }
    EXPECT_THROW(u16("\xC3"), std::invalid_argument);
    EXPECT_THROW(u16("\xED\xA0\x80"), std::invalid_argument);  // an encoded surrogate
    EXPECT_THROW(utf8(u"\xD83D"), std::invalid_argument);
}
