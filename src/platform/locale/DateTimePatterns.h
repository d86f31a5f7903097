#pragma once
// Date and time patterns (QLocale format strings) that the platform's date
// conversions derive from the user's locale. In the C or POSIX locale the
// date is yyyy/MM/dd and the time HH:mm:ss.

#include <QLocale>
#include <QString>

namespace platform {

// The locale's short date pattern as it stands.
QString shortDatePattern(const QLocale& locale);

// The short date pattern with the year always in four digits.
QString shortDatePatternFullYear(const QLocale& locale);

// The locale's short time pattern with the seconds added after the minutes,
// joined by the text that joins hours and minutes (":" when there is none).
// A pattern that shows seconds already stays as it is.
QString timePatternWithSeconds(const QLocale& locale);

}  // namespace platform
