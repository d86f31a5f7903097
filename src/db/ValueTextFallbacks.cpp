#include "db/ValueTextFallbacks.h"

#include <QDate>
#include <QTime>

#include "db/NumberFormat.h"
#include "platform/CodePage.h"
#include "platform/DateTimePatterns.h"
#include "platform/DecimalSeparator.h"
#include "platform/HResult.h"
#include "platform/OleDate.h"
#include "platform/UserLocale.h"

namespace db {

std::string currencyFallbackText(std::int64_t count) {
    std::string text;
    appendGeneralCurrency(text, count, platform::decimalSeparator());
    return text;
}

platform::HRESULT dateFallbackText(double value, std::string& out) {
    platform::OleDateTime parts;
    if (!platform::splitOleDate(value, parts)) return platform::DISP_E_OVERFLOW;
    const QLocale locale = platform::userLocale();
    QString text = locale.toString(QDate(parts.year, parts.month, parts.day), platform::shortDatePattern(locale));
    if (parts.hour != 0 || parts.minute != 0 || parts.second != 0) {
        text += u' ';
        text += locale.toString(QTime(parts.hour, parts.minute, parts.second), platform::timePatternWithSeconds(locale));
    }
    out = platform::fromQString(text);
    return platform::S_OK;
}

std::string booleanFallbackText(std::int16_t value) { return value != 0 ? "-1" : "0"; }

}  // namespace db
