/*
 * Converts between code page bytes and QString, with UTF-8 as the step between them in both
 * directions.
 */
#include "platform/locale/QtText.h"

#include "platform/text/CodePage.h"
#include "platform/text/Iconv.h"

namespace platform {

QString toQString(std::string_view ansi) {
    // The size is passed along, so a zero byte does not end the text.
    if (codePageIsUtf8()) return QString::fromUtf8(ansi.data(), static_cast<qsizetype>(ansi.size()));
    std::string utf8 = convert("UTF-8", codePageName().c_str(), ansi, "\xEF\xBF\xBD", Source::Bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string fromQString(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace platform
