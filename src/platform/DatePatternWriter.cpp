#include "platform/DatePatternWriter.h"

namespace platform {

namespace {

void appendNumber(std::u16string& out, int value, int minDigits) {
    char16_t buf[8];
    int n = 0;
    do {
        buf[n++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < minDigits) buf[n++] = u'0';
    while (n > 0) out += buf[--n];
}

}  // namespace

DatePatternWriter::DatePatternWriter(const QString& pattern, const QLocale& locale) {
    if (locale.zeroDigit() != QStringLiteral("0")) return;
    auto addText = [this](QChar c) {
        if (pieces_.empty() || pieces_.back().field != Field::Text) pieces_.push_back({Field::Text, {}});
        pieces_.back().text += static_cast<char16_t>(c.unicode());
    };
    const qsizetype size = pattern.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // Quoted text; two quotes stand for one quote.
            if (i + 1 < size && pattern[i + 1] == u'\'') {
                addText(c);
                i += 2;
                continue;
            }
            ++i;
            while (i < size) {
                if (pattern[i] == u'\'') {
                    if (i + 1 < size && pattern[i + 1] == u'\'') {
                        addText(u'\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                addText(pattern[i++]);
            }
            continue;
        }
        const bool asciiLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!asciiLetter) {
            addText(c);
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < size && pattern[i + run] == c) ++run;
        Field field;
        if (c == u'd' && run <= 2) {
            field = run == 1 ? Field::Day : Field::Day2;
        } else if (c == u'M' && run <= 2) {
            field = run == 1 ? Field::Month : Field::Month2;
        } else if (c == u'y' && (run == 2 || run == 4)) {
            field = run == 2 ? Field::Year2 : Field::Year4;
        } else if (c == u'H' && run <= 2) {
            field = run == 1 ? Field::Hour : Field::Hour2;
        } else if (c == u'h' && run <= 2) {
            field = run == 1 ? Field::HourAmPm : Field::HourAmPm2;
        } else if (c == u'm' && run <= 2) {
            field = run == 1 ? Field::Minute : Field::Minute2;
        } else if (c == u's' && run <= 2) {
            field = run == 1 ? Field::Second : Field::Second2;
        } else if ((c == u'A' || c == u'a') && run == 1) {
            const bool upper = c == u'A';
            const bool withP = i + 1 < size && pattern[i + 1] == (upper ? u'P' : u'p');
            field = upper ? Field::AmPmUpper : Field::AmPmLower;
            twelveHour_ = true;
            if (withP) run = 2;
        } else {
            pieces_.clear();
            return;
        }
        pieces_.push_back({field, {}});
        i += run;
    }
    am_[0] = locale.amText().toUpper().toStdU16String();
    am_[1] = locale.amText().toLower().toStdU16String();
    pm_[0] = locale.pmText().toUpper().toStdU16String();
    pm_[1] = locale.pmText().toLower().toStdU16String();
    usable_ = true;
}

void DatePatternWriter::write(std::u16string& out, const OleDateTime& parts) const {
    const int hourAmPm = !twelveHour_ ? parts.hour : parts.hour % 12 == 0 ? 12 : parts.hour % 12;
    for (const Piece& piece : pieces_) {
        switch (piece.field) {
            case Field::Text: out += piece.text; break;
            case Field::Day: appendNumber(out, parts.day, 1); break;
            case Field::Day2: appendNumber(out, parts.day, 2); break;
            case Field::Month: appendNumber(out, parts.month, 1); break;
            case Field::Month2: appendNumber(out, parts.month, 2); break;
            case Field::Year2: appendNumber(out, parts.year % 100, 2); break;
            case Field::Year4: appendNumber(out, parts.year, 4); break;
            case Field::Hour: appendNumber(out, parts.hour, 1); break;
            case Field::Hour2: appendNumber(out, parts.hour, 2); break;
            case Field::HourAmPm: appendNumber(out, hourAmPm, 1); break;
            case Field::HourAmPm2: appendNumber(out, hourAmPm, 2); break;
            case Field::Minute: appendNumber(out, parts.minute, 1); break;
            case Field::Minute2: appendNumber(out, parts.minute, 2); break;
            case Field::Second: appendNumber(out, parts.second, 1); break;
            case Field::Second2: appendNumber(out, parts.second, 2); break;
            case Field::AmPmUpper: out += parts.hour < 12 ? am_[0] : pm_[0]; break;
            case Field::AmPmLower: out += parts.hour < 12 ? am_[1] : pm_[1]; break;
        }
    }
}

}  // namespace platform
