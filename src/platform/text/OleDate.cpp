#include "platform/text/OleDate.h"

#include <chrono>
#include <cmath>

namespace platform {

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
