#pragma once
// The user's regional settings as the platform's conversions see them.

#include <QLocale>
#include <QString>
#include <cstdint>

namespace platform {

// The locale of the user: QLocale::system(), taken afresh at every call so
// that a conversion follows the settings in force at that moment, except
// while a command holds it (UserLocaleHold).
QLocale userLocale();
// userLocale().decimalPoint().
QString userDecimalPoint();
// A number that stays the same while the locale is held and changes at every
// call otherwise: what a conversion derives from the locale (its patterns)
// may be kept while the number stays the same.
std::uint64_t userLocaleGeneration();

// While an object of this class lives, userLocale() and userDecimalPoint()
// answer what they answered when it was made: a command that converts many
// values reads the user's settings once, not once per value. Holds nest; the
// outermost one's reading counts. Holds are not made on two threads at
// once: the window's worker thread holds it while it reads a table and
// converts that table's values; tabulon-export holds it from the loading of
// the regional settings' module (on the thread that first converts a value
// that needs them) to its end, and may convert a table's values on a thread
// of their own while it reads the next records.
class UserLocaleHold {
public:
    UserLocaleHold();
    ~UserLocaleHold();
    UserLocaleHold(const UserLocaleHold&) = delete;
    UserLocaleHold& operator=(const UserLocaleHold&) = delete;
};

// The hold's two halves, for RegionalSettingsHold.
void beginUserLocaleHold();
void endUserLocaleHold();

// For tests: makes userLocale() answer `locale` (a copy is kept) until it is
// called again with nullptr; a hold made before keeps what it read.
void setUserLocaleForTesting(const QLocale* locale);

}  // namespace platform
