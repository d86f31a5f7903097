/*
 * Takes a date or time pattern apart into a list of pieces once, so that writing a value only
 * walks that list. The constructor turns quoted and non-letter characters into text pieces and
 * runs of letters into fields, then adds up how long the output can get. It marks the object
 * usable as its last step, so an early return leaves it unusable. The write method reads the
 * pieces without changing them, fills a buffer chosen by that length and appends the result to the
 * caller's string.
 */
#include "platform/locale/DatePatternWriter.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// The most digits a field's number has (an int).
constexpr std::size_t kNumberDigits = 10;

// "00" to "99", two characters each.
constexpr std::array<char16_t, 200> kPairs = [] {
    // The digits of a value v stand at 2v and 2v + 1, so 47 is found at 94 and 95.
    std::array<char16_t, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[static_cast<std::size_t>(2 * i)] = static_cast<char16_t>(u'0' + i / 10);
        pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char16_t>(u'0' + i % 10);
    }
    return pairs;
}();

// Most fields are below 100: taken from the pairs. Others are written from
// the last digit back, then moved to their place.
char16_t* putNumber(char16_t* to, int value, int minDigits) {
    // With one digit asked for, 7 skips the '0' at index 14 and takes the '7' at 15; with two
    // digits it takes both.
    if (value >= 0 && value < 100 && minDigits <= 2) {
        const auto at = static_cast<std::size_t>(2 * value);
        if (value >= 10 || minDigits == 2) *to++ = kPairs[at];
        *to++ = kPairs[at + 1];
        return to;
    }
    // Holds the ten digits of the largest int, 2147483647, with two places to spare.
    char16_t buf[kNumberDigits + 2];
    char16_t* const end = buf + sizeof buf / sizeof buf[0];
    char16_t* p = end;
    // The body runs before the test so that 0 still gives one digit. Digits come out last first,
    // which is why they fill the buffer from its end; padding then goes in front, and year 5 in
    // four digits becomes 0005.
    do {
        *--p = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (end - p < minDigits) *--p = u'0';
    while (p != end) *to++ = *p++;
    return to;
}

// Like putNumber, this returns the place after the last character written and does not check for
// room: the buffer must be large enough beforehand.
char16_t* putText(char16_t* to, const std::u16string& text) {
    for (char16_t c : text) *to++ = c;
    return to;
}

}  // namespace

DatePatternWriter::DatePatternWriter(const QString& pattern, const QLocale& locale) {
    if (locale.zeroDigit() != QStringLiteral("0")) return;
    // Neighbouring characters gather in one text piece, whether they were quoted or not; a new
    // piece starts only after a field.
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
            // Inside quotes a doubled quote is one quote character and a single one ends the text,
            // so 'o''clock' gives o'clock. Without a closing quote the text runs to the end of the
            // pattern.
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
        // The length of the run picks the field, so dd is one two-digit day and not two days. A
        // length that no branch takes, such as MMM or yyy, ends in the last branch.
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
            // The second letter belongs to the mark only in the same case: AP and ap are taken
            // whole, while in Ap the p is read next as a field of its own, which no branch knows.
            const bool upper = c == u'A';
            const bool withP = i + 1 < size && pattern[i + 1] == (upper ? u'P' : u'p');
            field = upper ? Field::AmPmUpper : Field::AmPmLower;
            twelveHour_ = true;
            if (withP) run = 2;
        } else {
            // One unknown field gives up the whole pattern, and the pieces gathered so far are
            // dropped with it.
            pieces_.clear();
            return;
        }
        pieces_.push_back({field, {}});
        i += run;
    }
    // Each field counts as ten characters whatever it shows, so yyyy/MM/dd comes to 3 * 10 + 2 =
    // 32. The write method picks its buffer by this sum, so a new kind of field must be covered
    // here too.
    for (const Piece& piece : pieces_) longest_ += piece.field == Field::Text ? piece.text.size() : kNumberDigits;
    am_[0] = locale.amText().toUpper().toStdU16String();
    am_[1] = locale.amText().toLower().toStdU16String();
    pm_[0] = locale.pmText().toUpper().toStdU16String();
    pm_[1] = locale.pmText().toLower().toStdU16String();
    if (twelveHour_) {
        // All four forms are measured because changing the case can change the length of a text.
        std::size_t marks = 0;
        for (const std::u16string* mark : {&am_[0], &am_[1], &pm_[0], &pm_[1]}) marks = std::max(marks, mark->size());
        for (const Piece& piece : pieces_)
            if (piece.field == Field::AmPmUpper || piece.field == Field::AmPmLower) longest_ += marks;
    }
    usable_ = true;
}

void DatePatternWriter::write(std::u16string& out, const OleDateTime& parts) const {
    // Written on the stack and appended at once; a pattern whose text can be
    // longer gets room in a string of its own.
    constexpr std::size_t kOnStack = 64;
    char16_t onStack[kOnStack];
    std::u16string large;
    if (longest_ > kOnStack) large.resize(longest_);
    char16_t* const begin = longest_ > kOnStack ? large.data() : onStack;
    char16_t* p = begin;
    // With AM/PM shown, hours 0 and 12 both become 12 and 13 becomes 1; without it 13 stays 13.
    const int hourAmPm = !twelveHour_ ? parts.hour : parts.hour % 12 == 0 ? 12 : parts.hour % 12;
    for (const Piece& piece : pieces_) {
        switch (piece.field) {
            case Field::Text: p = putText(p, piece.text); break;
            case Field::Day: p = putNumber(p, parts.day, 1); break;
            case Field::Day2: p = putNumber(p, parts.day, 2); break;
            case Field::Month: p = putNumber(p, parts.month, 1); break;
            case Field::Month2: p = putNumber(p, parts.month, 2); break;
            // 2005 leaves 5, which the two-digit minimum writes as 05.
            case Field::Year2: p = putNumber(p, parts.year % 100, 2); break;
            case Field::Year4: p = putNumber(p, parts.year, 4); break;
            case Field::Hour: p = putNumber(p, parts.hour, 1); break;
            case Field::Hour2: p = putNumber(p, parts.hour, 2); break;
            case Field::HourAmPm: p = putNumber(p, hourAmPm, 1); break;
            case Field::HourAmPm2: p = putNumber(p, hourAmPm, 2); break;
            case Field::Minute: p = putNumber(p, parts.minute, 1); break;
            case Field::Minute2: p = putNumber(p, parts.minute, 2); break;
            case Field::Second: p = putNumber(p, parts.second, 1); break;
            case Field::Second2: p = putNumber(p, parts.second, 2); break;
            // Hour 12 counts as PM and hour 0 as AM.
            case Field::AmPmUpper: p = putText(p, parts.hour < 12 ? am_[0] : pm_[0]); break;
            case Field::AmPmLower: p = putText(p, parts.hour < 12 ? am_[1] : pm_[1]); break;
        }
    }
    out.append(begin, static_cast<std::size_t>(p - begin));
}

}  // namespace platform
