#include <gtest/gtest.h>

#include "platform/CodePage.h"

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
