/*
 * Pins three patterns for a few locales as exact Qt format strings: the short date, the short date
 * with a four-digit year, and the time with seconds. A two-digit year has to widen in place, and
 * the seconds go before an AM/PM mark, joined by the separator the locale puts between hours and
 * minutes.
 */
#include <gtest/gtest.h>

#include "platform/locale/DateTimePatterns.h"

namespace {

struct PatternCase {
    const char* locale;
    const char* date;
    // The same as date where the year already has four digits; dd.MM.yy becomes dd.MM.yyyy.
    const char* dateFullYear;
    const char* time;
};

TEST(LocaleDatePatterns, ShortDateWithFullYearAndShortTimeWithSeconds) {
    const PatternCase cases[] = {
        {"ja_JP", "yyyy/MM/dd", "yyyy/MM/dd", "H:mm:ss"},
        {"en_US", "M/d/yy", "M/d/yyyy", "h:mm:ss AP"},
        {"de_DE", "dd.MM.yy", "dd.MM.yyyy", "HH:mm:ss"},
        {"fr_FR", "dd/MM/yyyy", "dd/MM/yyyy", "HH:mm:ss"},
        {"C", "yyyy/MM/dd", "yyyy/MM/dd", "HH:mm:ss"},
    };
    for (const PatternCase& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(platform::shortDatePattern(locale).toStdString(), c.date) << c.locale;
        EXPECT_EQ(platform::shortDatePatternFullYear(locale).toStdString(), c.dateFullYear) << c.locale;
        EXPECT_EQ(platform::timePatternWithSeconds(locale).toStdString(), c.time) << c.locale;
    }
}

TEST(LocaleDatePatterns, SecondsJoinedAsHoursAndMinutesAre) {
    // Finnish writes hours and minutes with a full stop between them.
    const QLocale finnish(QStringLiteral("fi_FI"));
    // The premise of the next check: if Qt's Finnish pattern were another, the test stops here.
    ASSERT_EQ(finnish.timeFormat(QLocale::ShortFormat), QStringLiteral("H.mm"));
    EXPECT_EQ(platform::timePatternWithSeconds(finnish), QStringLiteral("H.mm.ss"));
}

}  // namespace
