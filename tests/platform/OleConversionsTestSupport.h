#pragma once
// Helpers of the conversion tests.

#include <QLocale>
#include <string>

#include "platform/UserLocale.h"

namespace oletest {

// Makes the conversions see another user locale until destroyed.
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

// UTF-16 text as UTF-8, for comparing and printing.
inline std::string utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

}  // namespace oletest
