/*
 * Checks how a decimal separator is chosen from a locale's text for it, and that the separator
 * once read stays in force until it is read again.
 */
#include <gtest/gtest.h>

#include "platform/text/DecimalSeparator.h"
#include "support/LocaleGuards.h"

namespace {

using testsupport::ThreadNumericLocale;

TEST(LocaleDecimalSeparator, OnlyASeparatorOfOneByteIsTaken) {
    struct Case {
        const char* item;
        char expected;
    };
    // Whatever is not exactly one byte long falls back to the full stop, a null pointer included.
    const Case cases[] = {
        {".", '.'},
        {",", ','},
        {"\xD9\xAB", '.'},  // Arabic decimal separator: two bytes in UTF-8
        {",,", '.'},
        {"", '.'},
        {nullptr, '.'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::decimalSeparatorFromItem(c.item), c.expected) << (c.item ? c.item : "(none)");
    }
}

TEST(LocaleDecimalSeparator, ReadFromTheThreadsNumericLocaleAndReadAgainWhenItChanges) {
    platform::readDecimalSeparator();
    EXPECT_EQ(platform::decimalSeparator(), '.');  // ja_JP
    {
        ThreadNumericLocale german("de_DE.UTF-8");
        if (!german.ok()) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
        // Not read again yet: the old separator stays in force.
        EXPECT_EQ(platform::decimalSeparator(), '.');
        platform::readDecimalSeparator();
        EXPECT_EQ(platform::decimalSeparator(), ',');
    }
    // Nothing is read explicitly before this check: leaving the block, which ends the guard, must
    // be enough to bring the full stop back.
    EXPECT_EQ(platform::decimalSeparator(), '.');
}

}  // namespace
