#pragma once
// Runs tabulon-export as a separate process, as a script would.

#include <QJsonValue>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clitest {

struct Outcome {
    int status;  // -1 when the command did not end normally
    std::string out, err;
};

// Runs the command with `args` and `input` on its standard input.
Outcome runExport(const QStringList& args, const std::string& input = {});
// Runs it in the environment `env` alone (an empty one is `env -i`'s).
Outcome runExportIn(const QProcessEnvironment& env, const QStringList& args);
// An environment of only LANG=`locale` (none at all for an empty name).
QProcessEnvironment localeEnvironment(const std::string& locale);
// Whether the system has the locale (setlocale accepts it).
bool haveLocale(const std::string& locale);

QString q(const std::string& s);

// A Python 3 that can import `module` ("python3" or the system's
// /usr/bin/python3), or nothing.
std::optional<QString> pythonWith(const QString& module);
// What tests/cli/readback.py prints for `args`, run by `python` (a failure
// of the script is the test's).
std::string readBackText(const QStringList& args, const QString& python = QStringLiteral("python3"));
// The rows it reads, a JSON null as nullopt.
using Rows = std::vector<std::vector<std::optional<std::string>>>;
Rows readBack(const QStringList& args, const QString& python = QStringLiteral("python3"));

// What it prints for `args`, parsed as JSON.
QJsonValue readBackJson(const QStringList& args, const QString& python = QStringLiteral("python3"));

// Bytes from hexadecimal digits (spaces are left out): "41 0d0a" is "A\r\n".
std::string hexBytes(std::string_view hex);

}  // namespace clitest
