#include "platform/automation/OleConversions.h"

#include <QDate>
#include <QTime>
#include <new>
#include <optional>

#include "platform/text/DatePatternWriter.h"
#include "platform/text/DateTimePatterns.h"
#include "platform/automation/HResult.h"
#include "platform/text/OleDate.h"
#include "platform/automation/OleNumberText.h"
#include "platform/text/UserLocale.h"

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

// The general date form: the date, the time, or both, into `text` (which
// keeps its storage for the next value).
void generalDateText(const OleDateTime& parts, std::u16string& text) {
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

}  // namespace

HRESULT VarBstrFromCy(std::int64_t value, LCID lcid, std::uint32_t, std::u16string& out) {
    if (lcid != LOCALE_USER_DEFAULT) return E_INVALIDARG;
    try {
        currencyText(value, userDecimalPoint(), out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT VarBstrFromDate(double value, LCID lcid, std::uint32_t, std::u16string& out) {
    if (lcid != LOCALE_USER_DEFAULT) return E_INVALIDARG;
    OleDateTime parts;
    if (!splitOleDate(value, parts)) return DISP_E_OVERFLOW;
    try {
        generalDateText(parts, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT VarBstrFromBool(std::int16_t value, LCID lcid, std::uint32_t, std::u16string& out) {
    if (lcid != LOCALE_USER_DEFAULT) return E_INVALIDARG;
    out = value != 0 ? u"True" : u"False";
    return S_OK;
}

}  // namespace platform
