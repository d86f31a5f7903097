#include "platform/UserLocale.h"

#include <optional>

namespace platform {

namespace {
std::optional<QLocale>& overrideLocale() {
    static std::optional<QLocale> locale;
    return locale;
}
}  // namespace

QLocale userLocale() {
    const std::optional<QLocale>& forced = overrideLocale();
    return forced ? *forced : QLocale::system();
}

void setUserLocaleForTesting(const QLocale* locale) {
    if (locale != nullptr) {
        overrideLocale() = *locale;
    } else {
        overrideLocale().reset();
    }
}

}  // namespace platform
