#include "support/ObjCopy.h"

#include <QProcess>

namespace testsupport {

std::string objcopy(const std::vector<std::string>& options, const std::string& from, const std::string& to) {
    QStringList arguments;
    for (const std::string& o : options) arguments << QString::fromStdString(o);
    arguments << QString::fromStdString(from) << QString::fromStdString(to);
    QProcess process;
    process.start(QStringLiteral(TABULON_OBJCOPY), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const std::string error = process.readAllStandardError().toStdString();
        return error.empty() ? std::string("objcopy failed: ") + TABULON_OBJCOPY : error;
    }
    return "";
}

}  // namespace testsupport
