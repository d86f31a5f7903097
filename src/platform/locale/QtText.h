#pragma once
// Code page bytes to and from QString, at the boundary of Qt's widgets and
// text functions.

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString toQString(std::string_view ansi);
std::string fromQString(const QString& text);

}  // namespace platform
