#pragma once
// Runs tabulon-export as a separate process, as a script would.

#include <QProcess>
#include <QStringList>
#include <functional>
#include <string>
#include <string_view>

namespace clitest {

struct Outcome {
    int status;  // -1 when the command did not end normally
    std::string out, err;
};

// Runs the command with `args` and `input` on its standard input.
Outcome runExport(const QStringList& args, const std::string& input = {});

QString q(const std::string& s);

// Bytes from hexadecimal digits (spaces are left out): "41 0d0a" is "A\r\n".
std::string hexBytes(std::string_view hex);

}  // namespace clitest
