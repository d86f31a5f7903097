#include "app/DesignFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>

namespace {
constexpr const char* kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";
}

void loadDesignFont() {
    static const bool loaded = QFontDatabase::addApplicationFont(QString::fromLatin1(kTahomaFile)) >= 0;
    (void)loaded;
}

QFont designFont() {
    loadDesignFont();
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    // Tahoma's own hinting, made for this size; the system's Japanese font
    // stands in only for the characters Tahoma lacks.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}
