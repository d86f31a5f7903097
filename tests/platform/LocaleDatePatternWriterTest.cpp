/*
 * Compares the date and time text that DatePatternWriter appends with what QLocale::toString gives
 * for the same pattern, locale and moment. The patterns come from Qt's own locale data and from a
 * hand-written list, and both go through one comparing helper. That helper passes over a pattern
 * the writer does not call usable, so usable() is checked apart from it wherever a silent skip
 * would hide a loss.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include "platform/locale/DatePatternWriter.h"
#include "platform/locale/DateTimePatterns.h"

namespace {

using platform::DatePatternWriter;
using platform::OleDateTime;

// Chosen for their edges: a year that needs a leading zero, 28 February 1900 and 29 February 2024,
// single digits for the padding, hour 0, and the step from 11:59:59 to 12:00:00 where AM turns
// into PM.
const OleDateTime kMoments[] = {
    {100, 1, 1, 0, 0, 0},     {1899, 12, 30, 0, 0, 1},  {1900, 2, 28, 9, 5, 7},   {2000, 1, 1, 11, 59, 59},
    {2000, 1, 1, 12, 0, 0},   {2009, 10, 31, 12, 30, 9}, {2024, 2, 29, 13, 1, 2}, {9999, 12, 31, 23, 59, 59},
};

// Whatever the writer writes must be what QLocale writes for the pattern.
void expectSameAsQt(const QString& pattern, const QLocale& locale) {
    const DatePatternWriter writer(pattern, locale);
    // An unusable pattern passes here without a word; a caller that needs it written must assert
    // usable() first.
    if (!writer.usable()) return;
    for (const OleDateTime& m : kMoments) {
        // Appended to what the text holds.
        std::u16string text = u"kept ";
        writer.write(text, m);
        const QString qt = locale.toString(QDateTime(QDate(m.year, m.month, m.day), QTime(m.hour, m.minute, m.second)),
                                           pattern);
        // A failed ASSERT leaves this helper alone, so the caller still goes on to its next
        // pattern.
        ASSERT_EQ(QString::fromStdU16String(text), QStringLiteral("kept ") + qt)
            << locale.name().toStdString() << " " << pattern.toStdString();
    }
}

TEST(LocaleDatePatternWriter, WritesWhatQtWritesForEveryLocalesPatterns) {
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 100);
    int usable = 0;
    for (const QLocale& locale : locales) {
        const QString date = platform::shortDatePatternFullYear(locale);
        const QString time = platform::timePatternWithSeconds(locale);
        expectSameAsQt(date, locale);
        expectSameAsQt(time, locale);
        expectSameAsQt(platform::shortDatePattern(locale), locale);
        // A locale counts when both its full-year date and its time can be written.
        if (DatePatternWriter(date, locale).usable() && DatePatternWriter(time, locale).usable()) ++usable;
    }
    // Most locales write their short dates and times with digits alone.
    EXPECT_GT(usable, locales.size() / 2);
}

TEST(LocaleDatePatternWriter, QuotedTextAmPmAndHours) {
    const QLocale english(QStringLiteral("en_US"));
    const QLocale japanese(QStringLiteral("ja_JP"));
    const char* patterns[] = {
        "h:mm:ss ap", "hh:mm:ss A", "H:m:s a", "HH 'h' mm", "'It''s' h 'o''clock' AP", "''H''",
        "yyyy年M月d日", "dd.MM.yy", "h:mm",
        "'A quoted text long enough to need more room than a short pattern needs' yyyy-MM-dd hh:mm:ss AP",
    };
    for (const char* pattern : patterns) {
        const QString p = QString::fromUtf8(pattern);
        ASSERT_TRUE(DatePatternWriter(p, english).usable()) << pattern;
        expectSameAsQt(p, english);
        expectSameAsQt(p, japanese);
    }
}

TEST(LocaleDatePatternWriter, LeavesOtherFieldsToQt) {
    const QLocale english(QStringLiteral("en_US"));
    for (const char* pattern : {"d MMM yyyy", "dddd", "HH:mm t", "HH:mm:ss.zzz", "y", "yyy", "hhh", "aP"}) {
        EXPECT_FALSE(DatePatternWriter(QString::fromLatin1(pattern), english).usable()) << pattern;
    }
    // Numeric day, month and year are usable for English above, so here it is the locale that
    // makes the writer decline.
    EXPECT_FALSE(DatePatternWriter(QStringLiteral("d/M/yyyy"), QLocale(QStringLiteral("ar_EG"))).usable());
}

}  // namespace
