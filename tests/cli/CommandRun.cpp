#include "cli/CommandRun.h"

#include <cctype>
#include <stdexcept>

namespace clitest {

Outcome runExport(const QStringList& args, const std::string& input) {
    QProcess p;
    p.start(QStringLiteral(TABULON_EXPORT_EXE), args);
    p.waitForStarted();
    if (!input.empty()) p.write(input.data(), static_cast<qint64>(input.size()));
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QByteArray out = p.readAllStandardOutput(), err = p.readAllStandardError();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out.toStdString(), err.toStdString()};
}

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string hexBytes(std::string_view hex) {
    std::string out;
    int high = -1;
    for (char c : hex) {
        if (c == ' ') continue;
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not hexadecimal");
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            out += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    if (high >= 0) throw std::invalid_argument("an odd number of digits");
    return out;
}

}  // namespace clitest
