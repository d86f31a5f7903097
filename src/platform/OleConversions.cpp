#include "platform/OleConversions.h"

#include <QDate>
#include <QTime>
#include <new>

#include "platform/DateTimePatterns.h"
#include "platform/HResult.h"
#include "platform/OleDate.h"
#include "platform/OleNumberText.h"
#include "platform/UserLocale.h"

namespace platform {

namespace {

// The general date form: the date, the time, or both.
std::u16string generalDateText(const OleDateTime& parts) {
    const QLocale locale = userLocale();
    const bool dayZero = parts.year == 1899 && parts.month == 12 && parts.day == 30;
    const bool midnight = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
    QString text;
    if (!dayZero) text = locale.toString(QDate(parts.year, parts.month, parts.day), shortDatePatternFullYear(locale));
    if (dayZero || !midnight) {
        if (!text.isEmpty()) text += u' ';
        text += locale.toString(QTime(parts.hour, parts.minute, parts.second), timePatternWithSeconds(locale));
    }
    return text.toStdU16String();
}

}  // namespace

HRESULT VarBstrFromCy(std::int64_t value, LCID lcid, std::uint32_t, std::u16string& out) {
    if (lcid != LOCALE_USER_DEFAULT) return E_INVALIDARG;
    try {
        out = currencyText(value, userLocale().decimalPoint());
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
        out = generalDateText(parts);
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
