#include "platform/locale/UserLocale.h"

#include <optional>

namespace platform {

namespace {
std::optional<QLocale>& overrideLocale() {
    static std::optional<QLocale> locale;
    return locale;
}

struct Held {
    QLocale locale;
    QString decimalPoint;
};
int g_holds = 0;
std::optional<Held> g_held;
std::uint64_t g_generation = 0;

QLocale currentLocale() {
    const std::optional<QLocale>& forced = overrideLocale();
    return forced ? *forced : QLocale::system();
}
}  // namespace

QLocale userLocale() { return g_held ? g_held->locale : currentLocale(); }

QString userDecimalPoint() { return g_held ? g_held->decimalPoint : currentLocale().decimalPoint(); }

std::uint64_t userLocaleGeneration() { return g_held ? g_generation : ++g_generation; }

UserLocaleHold::UserLocaleHold() { beginUserLocaleHold(); }

UserLocaleHold::~UserLocaleHold() { endUserLocaleHold(); }

void beginUserLocaleHold() {
    if (g_holds++ > 0) return;
    QLocale locale = currentLocale();
    QString decimalPoint = locale.decimalPoint();
    g_held = Held{std::move(locale), std::move(decimalPoint)};
    ++g_generation;
}

void endUserLocaleHold() {
    if (--g_holds > 0) return;
    g_held.reset();
    ++g_generation;
}

void setUserLocaleForTesting(const QLocale* locale) {
    if (locale != nullptr) {
        overrideLocale() = *locale;
    } else {
        overrideLocale().reset();
    }
}

}  // namespace platform
