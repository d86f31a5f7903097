#include <gtest/gtest.h>
#include <langinfo.h>

#include <clocale>
#include <locale.h>

#include "platform/DecimalSeparator.h"

namespace {

// Makes the calling thread use another numeric locale until destroyed.
class ThreadNumericLocale {
public:
    explicit ThreadNumericLocale(const char* name)
        : locale_(newlocale(LC_NUMERIC_MASK, name, duplocale(LC_GLOBAL_LOCALE))) {
        if (locale_ != nullptr) previous_ = uselocale(locale_);
    }
    ~ThreadNumericLocale() {
        if (locale_ == nullptr) return;
        uselocale(previous_);
        freelocale(locale_);
        platform::readDecimalSeparator();
    }
    bool ok() const { return locale_ != nullptr; }

private:
    locale_t locale_;
    locale_t previous_ = nullptr;
};

TEST(LocaleDecimalSeparator, OnlyASeparatorOfOneByteIsTaken) {
    struct Case {
        const char* item;
        char expected;
    };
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
    EXPECT_EQ(platform::decimalSeparator(), '.');
}

}  // namespace
