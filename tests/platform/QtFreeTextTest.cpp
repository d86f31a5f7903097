// The text conversions that tabulon-export makes without Qt (and the window
// too) give what Qt gives: case folding (every code point, and strings of
// them) and UTF-8 decoding (every sequence of one and two bytes, the edge
// cases of longer ones, and random bytes). Where Qt's answer is a slip they
// differ on purpose: Qt's toCaseFolded turns some unpaired surrogates into
// U+FFFD (those after the first character it changes), and fromUtf8 drops a
// byte-order mark at the start; a name keeps both here, so that it comes
// back the same and matches itself.

#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <string>

#include "platform/text/CaseFolding.h"
#include "platform/text/CodePage.h"

namespace {

// Qt's folding of exactly these units (QString::fromUtf16 would take a
// leading U+FEFF or U+FFFE for a byte-order mark).
std::u16string qtFolded(const std::u16string& s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()))
        .toCaseFolded()
        .toStdU16String();
}

// Qt's decoding (which drops a byte-order mark at the start: see above).
std::u16string qtDecoded(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdU16String();
}

std::u16string oneCodePoint(char32_t c) {
    if (c < 0x10000) return std::u16string(1, static_cast<char16_t>(c));
    return {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)), static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
}

TEST(QtFreeTextTest, EveryCodePointFoldsAsQtFoldsIt) {
    int changed = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const std::u16string s = oneCodePoint(c);
        const std::u16string expected = qtFolded(s);
        ASSERT_EQ(platform::foldCase(s), expected) << std::hex << unsigned(c);
        if (expected != s) ++changed;
    }
    // Latin, Greek, Cyrillic, full-width, Deseret and more: well over a thousand.
    EXPECT_GT(changed, 1000);
    EXPECT_EQ(platform::foldCase(u"ÄÖÜ ΣΑΣ Ｔａｂｌｅ 𐐀"), u"äöü σασ ｔａｂｌｅ 𐐨");
}

TEST(QtFreeTextTest, StringsFoldAsQtFoldsThem) {
    std::mt19937 random(29);
    const std::u16string pool[] = {u"A", u"z", u"ß", u"Σ", u"ς", u"İ", u"ﬃ", u"Ａ", u"顧", u"𐐀", u"𐐨", u" ", u"\uFEFF"};
    for (int round = 0; round < 20000; ++round) {
        std::u16string s;
        const std::size_t length = random() % 8;
        for (std::size_t i = 0; i < length; ++i) s += pool[random() % std::size(pool)];
        ASSERT_EQ(platform::foldCase(s), qtFolded(s));
    }
}

TEST(QtFreeTextTest, UnpairedSurrogatesStayAsTheyAre) {
    struct Case {
        std::u16string text, folded;
    } cases[] = {
        {u"A\xDC00", u"a\xDC00"},          // Qt: "a\uFFFD"
        {u"A\xD801" u"B", u"a\xD801" u"b"},  // Qt: "a\uFFFD" "b"
        {u"\xDC00" u"A", u"\xDC00" u"a"},
        {u"A\xD801", u"a\xD801"},
        {u"\xD801\xDC00\xDC00", u"\xD801\xDC28\xDC00"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::foldCase(c.text), c.folded);
    // So a name matches itself in either case.
    EXPECT_EQ(platform::foldCase(u"A\xDC00"), platform::foldCase(u"a\xDC00"));
}

TEST(QtFreeTextTest, EveryShortByteSequenceDecodesAsQtDecodesIt) {
    for (int a = 0; a < 256; ++a) {
        const std::string one(1, static_cast<char>(a));
        ASSERT_EQ(platform::utf8ToUtf16(one), qtDecoded(one)) << a;
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(platform::utf8ToUtf16(two), qtDecoded(two)) << a << " " << b;
        }
    }
}

TEST(QtFreeTextTest, LongerSequencesDecodeAsQtDecodesThem) {
    const std::string edges[] = {
        "\xE3\x81\x82",          "\xE3\x81",         "\xE0\x80\x80",     "\xE0\xA0\x80", "\xED\x9F\xBF",
        "\xED\xA0\x80",          "\xEF\xBF\xBF",     "b\xEF\xBB\xBF" "a", "\xF0\x90\x80\x80", "\xF0\x8F\xBF\xBF",
        "\xF4\x8F\xBF\xBF",      "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xC0\xAF",
        "\xE3\x81\x41\xE3\x81\x82", "a\x80" "b",     std::string("\0x", 2),
    };
    for (const std::string& s : edges) EXPECT_EQ(platform::utf8ToUtf16(s), qtDecoded(s)) << s;
    // Random bytes, mostly above 0x7F, in runs of up to eight.
    std::mt19937 random(29);
    for (int round = 0; round < 50000; ++round) {
        std::string s;
        const std::size_t length = 1 + random() % 8;
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned r = random();
            s += static_cast<char>(r % 4 == 0 ? r % 0x80 : 0x80 + (r >> 8) % 0x80);
        }
        if (s.starts_with("\xEF\xBB\xBF")) continue;
        ASSERT_EQ(platform::utf8ToUtf16(s), qtDecoded(s));
    }
    // A byte-order mark at the start is a character of the text: a name
    // that begins with one comes back whole.
    EXPECT_EQ(platform::utf8ToUtf16("\xEF\xBB\xBF" "a"), u"\uFEFF" u"a");
    EXPECT_EQ(platform::ansiToWide(platform::wideToAnsi(u"\uFEFF顧客")), u"\uFEFF顧客");
}

}  // namespace
