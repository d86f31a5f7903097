// The regional settings through Qt's locale: linked into the window (and
// the tests), where they are registered as the program starts, and built
// into the module tabulon-regional.so that tabulon-export loads. Every
// program that links Qt's part of the platform takes this file (the
// library asks the linker for tabulon_qt_regional_settings).

#include <QDate>
#include <QTime>
#include <optional>

#include "platform/locale/DatePatternWriter.h"
#include "platform/locale/DateTimePatterns.h"
#include "platform/text/RegionalSettings.h"
#include "platform/locale/UserLocale.h"

namespace platform {

namespace {

// The patterns of the general date form for one locale, kept between calls
// while the locale and its short patterns stay the same.
struct GeneralDateForm {
    QLocale locale;
    QString shortDate;
    QString shortTime;
    QString datePattern;
    QString timePattern;
    DatePatternWriter date;
    DatePatternWriter time;
};

const GeneralDateForm& generalDateForm(const QLocale& locale) {
    static std::optional<GeneralDateForm> cached;
    static std::uint64_t cachedGeneration = 0;
    // While the locale is held, what was read for it still holds.
    const std::uint64_t generation = userLocaleGeneration();
    if (cached && generation == cachedGeneration) return *cached;
    cachedGeneration = generation;
    QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    if (!cached || cached->locale != locale || cached->shortDate != shortDate || cached->shortTime != shortTime) {
        GeneralDateForm form{locale, std::move(shortDate), std::move(shortTime),
                             shortDatePatternFullYear(locale), timePatternWithSeconds(locale), {}, {}};
        form.date = DatePatternWriter(form.datePattern, locale);
        form.time = DatePatternWriter(form.timePattern, locale);
        cached = std::move(form);
    }
    return *cached;
}

std::u16string decimalPoint() { return userDecimalPoint().toStdU16String(); }

void dateText(const OleDateTime& parts, std::u16string& text) {
    const QLocale locale = userLocale();
    const GeneralDateForm& form = generalDateForm(locale);
    const bool dayZero = parts.year == 1899 && parts.month == 12 && parts.day == 30;
    const bool midnight = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
    text.clear();
    if (!dayZero) {
        if (form.date.usable()) {
            form.date.write(text, parts);
        } else {
            text = locale.toString(QDate(parts.year, parts.month, parts.day), form.datePattern).toStdU16String();
        }
    }
    if (dayZero || !midnight) {
        if (!text.empty()) text += u' ';
        if (form.time.usable()) {
            form.time.write(text, parts);
        } else {
            text += locale.toString(QTime(parts.hour, parts.minute, parts.second), form.timePattern).toStdU16String();
        }
    }
}

const RegionalFunctions kQtFunctions{&decimalPoint, &dateText, &beginUserLocaleHold, &endUserLocaleHold};

// Registered before main runs.
[[maybe_unused]] const bool kRegistered = (useRegionalFunctions(&kQtFunctions), true);

}  // namespace

}  // namespace platform

// The name the platform's Qt library has every program's link take, so that
// this file is in it.
extern "C" const platform::RegionalFunctions* tabulon_qt_regional_settings() { return &platform::kQtFunctions; }
