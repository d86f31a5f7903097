#pragma once
// A date or time pattern (a QLocale format string) taken apart once, so that
// many values can be written without parsing it again. It writes what
// QLocale::toString writes for the numeric fields (d dd M MM yy yyyy H HH h
// hh m mm s ss), AM/PM (AP A ap a), quoted and other text; for a pattern with
// any other field (names of days or months, time zones, ...) or a locale with
// other digits it is not usable, and the caller leaves the pattern to
// QLocale::toString.

#include <QLocale>
#include <QString>
#include <string>
#include <vector>

#include "platform/text/OleDate.h"

namespace platform {

class DatePatternWriter {
public:
    DatePatternWriter() = default;
    DatePatternWriter(const QString& pattern, const QLocale& locale);

    bool usable() const { return usable_; }
    // Appends the fields of `parts` that the pattern shows.
    void write(std::u16string& out, const OleDateTime& parts) const;

private:
    // Hour: "H" always 0 to 23; HourAmPm: "h", 1 to 12 when the pattern
    // shows AM/PM, else 0 to 23.
    enum class Field { Text, Day, Day2, Month, Month2, Year2, Year4, Hour, Hour2, HourAmPm, HourAmPm2,
                       Minute, Minute2, Second, Second2, AmPmUpper, AmPmLower };
    struct Piece {
        Field field;
        std::u16string text;  // for Text
    };
    std::vector<Piece> pieces_;
    std::u16string am_[2];  // upper, lower
    std::u16string pm_[2];
    std::size_t longest_ = 0;  // the most a value's text can take
    bool twelveHour_ = false;
    bool usable_ = false;
};

}  // namespace platform
