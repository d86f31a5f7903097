#include "platform/text/OleDate.h"

#include <chrono>
#include <cmath>

namespace platform {

namespace {

// Appends `value` in decimal, at least `width` digits (zeros in front).
void appendDigits(std::string& out, int value, int width) {
    char buf[12];
    char* end = buf + sizeof buf;
    char* p = end;
    unsigned v = static_cast<unsigned>(value);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (end - p < width) *--p = '0';
    out.append(p, end);
}

}  // namespace

void appendIsoDateText(std::string& out, const OleDateTime& parts) {
    const bool noDate = parts.year == 1899 && parts.month == 12 && parts.day == 30;
    const bool midnight = parts.hour == 0 && parts.minute == 0 && parts.second == 0;
    if (!noDate) {
        appendDigits(out, parts.year, 4);
        out += '-';
        appendDigits(out, parts.month, 2);
        out += '-';
        appendDigits(out, parts.day, 2);
        if (midnight) return;
        out += ' ';
    }
    appendDigits(out, parts.hour, 2);
    out += ':';
    appendDigits(out, parts.minute, 2);
    out += ':';
    appendDigits(out, parts.second, 2);
}

bool splitOleDate(double value, OleDateTime& out) {
    // Rejects NaN as well: every comparison with it is false.
    if (!(value > kOleDateFirstDay - 1.0 && value < kOleDateLastDay + 1.0)) return false;
    const double whole = std::trunc(value);
    long long day = static_cast<long long>(whole);
    long long seconds = std::llround(std::fabs(value - whole) * 86400.0);
    if (seconds >= 86400) {
        ++day;
        seconds -= 86400;
    }
    if (day < kOleDateFirstDay || day > kOleDateLastDay) return false;

    using namespace std::chrono;
    constexpr sys_days epoch{year{1899} / December / 30};
    const year_month_day date{epoch + days{day}};
    out.year = static_cast<int>(date.year());
    out.month = static_cast<int>(static_cast<unsigned>(date.month()));
    out.day = static_cast<int>(static_cast<unsigned>(date.day()));
    out.hour = static_cast<int>(seconds / 3600);
    out.minute = static_cast<int>(seconds / 60 % 60);
    out.second = static_cast<int>(seconds % 60);
    return true;
}

}  // namespace platform
