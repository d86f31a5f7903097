#pragma once
// Guards that change a regional setting for the length of a test.

#include <locale.h>

#include <QLocale>

#include "platform/text/DecimalSeparator.h"
#include "platform/locale/UserLocale.h"

namespace testsupport {

// Makes the platform's conversions see another user locale ("en_US", ...).
class UserLocaleGuard {
public:
    explicit UserLocaleGuard(const char* name) {
        const QLocale locale{QString::fromLatin1(name)};
        platform::setUserLocaleForTesting(&locale);
    }
    ~UserLocaleGuard() { platform::setUserLocaleForTesting(nullptr); }
    UserLocaleGuard(const UserLocaleGuard&) = delete;
    UserLocaleGuard& operator=(const UserLocaleGuard&) = delete;
};

// Makes the calling thread use another numeric locale ("de_DE.UTF-8");
// on the way out the thread's own comes back and the program's decimal
// separator is read again from it. ok() is false when the locale is missing.
class ThreadNumericLocale {
public:
    explicit ThreadNumericLocale(const char* name)
        : locale_(newlocale(LC_NUMERIC_MASK, name, duplocale(LC_GLOBAL_LOCALE))) {
        if (locale_ != nullptr) previous_ = uselocale(locale_);
    }
    ~ThreadNumericLocale() {
        if (locale_ == nullptr) return;
        uselocale(previous_);
        freelocale(locale_);
        platform::readDecimalSeparator();
    }
    ThreadNumericLocale(const ThreadNumericLocale&) = delete;
    ThreadNumericLocale& operator=(const ThreadNumericLocale&) = delete;
    bool ok() const { return locale_ != nullptr; }

private:
    locale_t locale_;
    locale_t previous_ = nullptr;
};

}  // namespace testsupport
