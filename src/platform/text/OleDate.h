#pragma once
// Date values of the automation layer: days since 30 December 1899, the
// fraction being the time of day. A negative value counts days before that
// date, and its fraction still runs forward from midnight (-1.25 is
// 29 December 1899 06:00:00).

#include <string>

namespace platform {

struct OleDateTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The first and last day that a date value may name, as day numbers.
constexpr int kOleDateFirstDay = -657434;  // 1 January 100
constexpr int kOleDateLastDay = 2958465;   // 31 December 9999

// Splits a date value into its calendar date (proleptic Gregorian) and time
// of day, rounded to the nearest second. False when the value is not a
// number or, rounded, lies before 1 January 100 or after 31 December 9999.
bool splitOleDate(double value, OleDateTime& out);

// Appends the date and time as ISO 8601 text in the form values are written
// where they must read back the same everywhere: "YYYY-MM-DD HH:MM:SS"; the
// date alone at midnight; the time alone on 30 December 1899, the day date
// values count from (a time of day without a date).
void appendIsoDateText(std::string& out, const OleDateTime& parts);

}  // namespace platform
