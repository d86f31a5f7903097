#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/text/CodePage.h"
#include "output/TextEncoder.h"
#include "platform/locale/QtText.h"

namespace {

struct CodePageGuard {
    ~CodePageGuard() { platform::setCodePageForTesting("UTF-8"); }
};

TEST(CodePage, Utf8KeepsEveryCharacterAndReplacesLoneSurrogates) {
    CodePageGuard guard;
    platform::setCodePageForTesting("UTF-8");
    EXPECT_EQ(platform::wideToAnsi(u"テーブル1"), "テーブル1");
    EXPECT_EQ(platform::wideToAnsi(u"a\U0001F600b"), "a\U0001F600b");
    std::u16string lone = u"a";
    lone += char16_t(0xD800);
    lone += u"b";
    EXPECT_EQ(platform::wideToAnsi(lone), "a\xEF\xBF\xBD" "b");
    std::u16string withNul(u"a\0b", 3);
    EXPECT_EQ(platform::wideToAnsi(withNul), std::string("a\0b", 3));
    // Into a kept text: ASCII of every length around the eight- and four-at-a-time
    // copies, and a non-ASCII character at each place of a group.
    std::string kept = "previous text, longer than some of the next ones";
    for (std::size_t length = 0; length <= 20; ++length) {
        std::u16string ascii(length, u'x');
        platform::wideToAnsi(ascii, kept);
        EXPECT_EQ(kept, std::string(length, 'x'));
        for (std::size_t at = 0; at < length; ++at) {
            std::u16string mixed = ascii;
            mixed[at] = u'表';
            platform::wideToAnsi(mixed, kept);
            EXPECT_EQ(kept, std::string(at, 'x') + "表" + std::string(length - at - 1, 'x')) << length << " " << at;
            EXPECT_EQ(platform::wideToAnsi(mixed), kept);
        }
    }
}

// The C and POSIX locales (code set ASCII) are taken as UTF-8; every other
// code set is itself.
TEST(CodePage, TheCLocaleIsUtf8) {
    EXPECT_EQ(platform::codePageForCodeSet("ANSI_X3.4-1968"), "UTF-8");
    EXPECT_EQ(platform::codePageForCodeSet(""), "UTF-8");
    EXPECT_EQ(platform::codePageForCodeSet("UTF-8"), "UTF-8");
    EXPECT_EQ(platform::codePageForCodeSet("EUC-JP"), "EUC-JP");
    EXPECT_EQ(platform::codePageForCodeSet("ISO-8859-1"), "ISO-8859-1");
}

// UTF-16 to UTF-8 whatever the code page: a legacy code page loses nothing.
TEST(CodePage, TheUtf8FormWhateverTheCodePage) {
    CodePageGuard guard;
    platform::setCodePageForTesting("EUC-JP");
    std::u16string text = u"表\U0001F600①";
    text += char16_t(0xDC00);
    std::string out = "previous";
    platform::wideToText(text, out, platform::TextForm::Utf8);
    EXPECT_EQ(out, "表\U0001F600①\xEF\xBF\xBD");
    platform::wideToText(text, out, platform::TextForm::CodePage);
    EXPECT_EQ(out, "\xC9\xBD???");
    EXPECT_EQ(platform::ansiToText("\xC9\xBD", platform::TextForm::Utf8), "表");
    EXPECT_EQ(platform::ansiToText("\xC9\xBD", platform::TextForm::CodePage), "\xC9\xBD");
}

TEST(CodePage, LegacyCodePageReplacesWhatItCannotHold) {
    CodePageGuard guard;
    platform::setCodePageForTesting("EUC-JP");
    // "表" is 0xC9 0xBD in EUC-JP; Cyrillic Ж is held, the emoji and the
    // unpaired surrogate are not, and each becomes one "?".
    EXPECT_EQ(platform::wideToAnsi(u"表"), "\xC9\xBD");
    std::u16string text = u"a\U0001F600b";
    text += char16_t(0xDC00);
    text += u"c";
    EXPECT_EQ(platform::wideToAnsi(text), "a?b?c");
    EXPECT_EQ(platform::toQString("\xC9\xBD"), QString::fromUtf8("表"));
    EXPECT_EQ(platform::fromQString(QString::fromUtf8("表")), "\xC9\xBD");
    EXPECT_EQ(platform::T("表"), "\xC9\xBD");
}

}  // namespace

namespace {

std::string encode(const char* encoding, std::initializer_list<std::string_view> pieces, std::uint64_t* replaced = nullptr) {
    output::TextEncoder encoder(encoding);
    std::string out;
    for (std::string_view piece : pieces) encoder.append(piece, out);
    encoder.finish(out);
    if (replaced != nullptr) *replaced = encoder.replacements();
    return out;
}

TEST(TextEncoder, ReplacesEachCharacterTheEncodingCannotHoldByOneQuestionMark) {
    CodePageGuard guard;
    platform::setCodePageForTesting("UTF-8");
    const std::string ascii40(40, 'x');
    struct Case {
        const char* encoding;
        std::vector<std::string> pieces;
        std::string expected;
        std::uint64_t replaced;
    } cases[] = {
        {"CP932", {"日本", "é€😀"}, "\x93\xFA\x96\x7B???", 3},
        // Long and short ASCII runs between other characters.
        {"CP932", {"a" + ascii40 + "日x日" + ascii40 + "é"}, "a" + ascii40 + "\x93\xFAx\x93\xFA" + ascii40 + "?", 1},
        {"CP1252", {"café €1 日"}, "caf\xE9 \x80" "1 ?", 1},
        // A stateful encoding returns to ASCII before ASCII, before a "?"
        // and at the end, also across pieces.
        {"ISO-2022-JP", {"a日", "b"}, "a\x1B$BF|\x1B(Bb", 0},
        {"ISO-2022-JP", {"日é"}, "\x1B$BF|\x1B(B?", 1},
        {"ISO-2022-JP", {"日"}, "\x1B$BF|\x1B(B", 0},
        {"UTF-16LE", {"a😀"}, std::string("a\0\x3D\xD8\x00\xDE", 6), 0},
        {"UTF-8", {"😀"}, "😀", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding + (" " + c.expected));
        output::TextEncoder encoder(c.encoding);
        std::string out;
        for (const std::string& piece : c.pieces) encoder.append(piece, out);
        encoder.finish(out);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(encoder.replacements(), c.replaced);
    }
    EXPECT_THROW(output::TextEncoder("NO-SUCH-ENCODING"), std::invalid_argument);
}

TEST(TextEncoder, ByteOrderMarksOfUnicodeEncodings) {
    CodePageGuard guard;
    platform::setCodePageForTesting("UTF-8");
    struct Case {
        const char* encoding;
        bool unicode;
        std::string mark;
    } cases[] = {
        {"UTF-8", true, "\xEF\xBB\xBF"},
        {"utf8", true, "\xEF\xBB\xBF"},
        {"UTF-16LE", true, "\xFF\xFE"},
        {"UTF-16BE", true, "\xFE\xFF"},
        {"UTF-32LE", true, std::string("\xFF\xFE\0\0", 4)},
        {"UTF-32BE", true, std::string("\0\0\xFE\xFF", 4)},
        {"UTF-16", true, ""},  // iconv writes its own
        {"CP932", false, ""},
        {"EUC-JP", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        output::TextEncoder encoder(c.encoding);
        EXPECT_EQ(encoder.isUnicode(), c.unicode);
        EXPECT_EQ(encoder.byteOrderMark(), c.mark);
    }
    // iconv's UTF-16 starts with its mark once, however many pieces follow.
    EXPECT_EQ(encode("UTF-16", {"a", "b"}), std::string("\xFF\xFE" "a\0b\0", 6));
}

TEST(TextEncoder, FromALegacyCodePageNothingIsLostOnTheWay) {
    CodePageGuard guard;
    platform::setCodePageForTesting("EUC-JP");
    std::uint64_t replaced = 0;
    // 表 and é (JIS X 0212) in EUC-JP; é is not in CP932.
    EXPECT_EQ(encode("UTF-8", {"\xC9\xBD\x8F\xAB\xB1"}), "表é");
    EXPECT_EQ(encode("CP932", {"\xC9\xBD\x8F\xAB\xB1"}, &replaced), "\x95\x5C?");
    EXPECT_EQ(replaced, 1u);
    // A character of the program's own texts that the code page lacks is
    // one "?", not one for each of its UTF-8 bytes.
    EXPECT_EQ(platform::utf8ToAnsi("a€b"), "a?b");
}

// The bytes iconv gives for a text it can convert whole.
std::string iconvBytes(const char* codePage, std::u16string_view text) {
    iconv_t cd = iconv_open(codePage, "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
    std::string out(text.size() * 8 + 16, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
    std::size_t inLeft = text.size() * sizeof(char16_t);
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t converted = iconv(cd, &in, &inLeft, &to, &toLeft);
    iconv(cd, nullptr, nullptr, &to, &toLeft);
    iconv_close(cd);
    if (converted == static_cast<std::size_t>(-1)) return "(not convertible)";
    out.resize(out.size() - toLeft);
    return out;
}

std::u16string everyAsciiCharacter() {
    std::u16string text;
    for (char16_t c = 0; c < 0x80; ++c) text += c;
    return text;
}

// ASCII texts take a path of their own; every text must come out as iconv
// writes it, in code pages where ASCII is its own bytes and in those where
// it is not (IBM037 is EBCDIC; ISO-2022-JP shifts in and out of ASCII).
TEST(CodePage, AsciiAndMixedTextsGiveIconvsBytesInEveryCodePage) {
    CodePageGuard guard;
    const std::u16string ascii = everyAsciiCharacter();
    const std::u16string texts[] = {u"", u"a", u"id\tC-1 \\ ~ \r\n", ascii, u"abc表def", u"表abc", u"abcдef"};
    for (const char* codePage : {"UTF-8", "EUC-JP", "SHIFT_JIS", "CP932", "ISO-8859-5", "ISO-2022-JP", "IBM037"}) {
        platform::setCodePageForTesting(codePage);
        for (const std::u16string& text : texts) {
            const std::string expected = iconvBytes(codePage, text);
            if (expected == "(not convertible)") continue;  // the replacement cases are below
            EXPECT_EQ(platform::wideToAnsi(text), expected) << codePage << " text of " << text.size();
        }
    }
}

TEST(CodePage, AsciiFastPathKeepsReplacementsAndNuls) {
    CodePageGuard guard;
    std::u16string loneAfterAscii = u"abc";
    loneAfterAscii += char16_t(0xDC00);
    struct Case {
        const char* codePage;
        std::u16string text;
        std::string expected;
    } cases[] = {
        {"UTF-8", loneAfterAscii, "abc\xEF\xBF\xBD"},
        {"UTF-8", std::u16string(u"ab\0c", 4), std::string("ab\0c", 4)},
        {"EUC-JP", loneAfterAscii, "abc?"},
        {"EUC-JP", std::u16string(u"ab\0c", 4), std::string("ab\0c", 4)},
        {"ISO-8859-1", u"abc表", "abc?"},
        {"ISO-8859-1", u"abc\u00e9", "abc\xE9"},
        {"IBM037", u"A1", "\xC1\xF1"},
    };
    for (const Case& c : cases) {
        platform::setCodePageForTesting(c.codePage);
        EXPECT_EQ(platform::wideToAnsi(c.text), c.expected) << c.codePage;
    }
}

}  // namespace
