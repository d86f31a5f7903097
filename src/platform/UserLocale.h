#pragma once
// The user's regional settings as the platform's conversions see them.

#include <QLocale>

namespace platform {

// The locale of the user: QLocale::system(), taken afresh at every call so
// that a conversion follows the settings in force at that moment.
QLocale userLocale();

// For tests: makes userLocale() answer `locale` (a copy is kept) until it is
// called again with nullptr.
void setUserLocaleForTesting(const QLocale* locale);

}  // namespace platform
