/*
 * Runs the export program and a Python script as child processes and hands their results to the
 * tests as plain values. The export runs return exit status and both output streams for the test
 * to judge. The read-back functions all go through one runner, which records a test failure itself
 * when the script fails and returns empty text, so their callers carry on with an empty result.
 */
#include "cli/CommandRun.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cctype>
#include <locale.h>
#include <stdexcept>

namespace clitest {

Outcome runExport(const QStringList& args, const std::string& input) {
    QProcess p;
    p.start(QStringLiteral(TABULON_EXPORT_EXE), args);
    p.waitForStarted();
    if (!input.empty()) p.write(input.data(), static_cast<qint64>(input.size()));
    // Marks the end of the input, without which a child that reads to the end of standard input
    // would wait on. Data still buffered is written before the channel closes.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QByteArray out = p.readAllStandardOutput(), err = p.readAllStandardError();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out.toStdString(), err.toStdString()};
}

Outcome runExportIn(const QProcessEnvironment& env, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TABULON_EXPORT_EXE), args);
    p.waitForStarted();
    p.closeWriteChannel();
    p.waitForFinished(120000);
    const QByteArray out = p.readAllStandardOutput(), err = p.readAllStandardError();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, out.toStdString(), err.toStdString()};
}

QProcessEnvironment localeEnvironment(const std::string& locale) {
    QProcessEnvironment env;
    // With LANG the sole entry, no LC_ALL or LC_CTYPE is there to override it.
    if (!locale.empty()) env.insert(QStringLiteral("LANG"), QString::fromStdString(locale));
    return env;
}

bool haveLocale(const std::string& locale) {
    // Asks for a separate locale object, so the probe leaves the test process's own locale as it
    // is.
    locale_t probe = newlocale(LC_ALL_MASK, locale.c_str(), static_cast<locale_t>(0));
    if (probe == static_cast<locale_t>(0)) return false;
    freelocale(probe);
    return true;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

std::optional<QString> pythonWith(const QString& module) {
    // The first Python on the path, then the system's (where Debian's
    // python3-* packages are, when the path starts with another one).
    for (const QString& python : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess p;
        p.start(python, {QStringLiteral("-c"), QStringLiteral("import ") + module});
        // An interpreter that can't be started fails the wait, and a failed import gives a nonzero
        // exit code; both lead on to the next candidate.
        if (p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return python;
    }
    return std::nullopt;
}

std::string readBackText(const QStringList& args, const QString& python) {
    QProcess p;
    p.start(python, QStringList{QStringLiteral(TABULON_READBACK_SCRIPT)} + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "readback.py " << args.join(' ').toStdString() << ": "
                      << p.readAllStandardError().toStdString();
        return {};
    }
    return p.readAllStandardOutput().toStdString();
}

Rows readBack(const QStringList& args, const QString& python) {
    const std::string json = readBackText(args, python);
    Rows rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(QByteArray::fromStdString(json)).array()) {
        rows.emplace_back();
        for (const QJsonValue& field : row.toArray()) {
            // Tested first because toString turns a null into an empty string, and the two must
            // stay distinct. A number would also come out empty, so fields are expected as
            // strings.
            if (field.isNull()) {
                rows.back().push_back(std::nullopt);
            } else {
                rows.back().push_back(field.toString().toStdString());
            }
        }
    }
    return rows;
}

QJsonValue readBackJson(const QStringList& args, const QString& python) {
    const std::string json = readBackText(args, python);
    QJsonParseError error;
    // A top-level array or object: wrapped, so that either parses.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString("[" + json + "]"), &error);
    // Exactly one value must stand inside the added brackets: empty output parses as "[]" with
    // size 0 and is refused.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
        ADD_FAILURE() << "readback.py printed no JSON: " << json.substr(0, 200);
        return {};
    }
    return doc.array().at(0);
}

std::string hexBytes(std::string_view hex) {
    std::string out;
    // The first digit of a pair waits here, -1 meaning none. For "41", 4 waits and 1 completes 4 *
    // 16 + 1 = 65, "A". A space doesn't reset it, so "4 1" gives the same byte.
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
    // A digit is left over, as in "41 0", where the final 0 has no partner.
    if (high >= 0) throw std::invalid_argument("an odd number of digits");
    return out;
}

}  // namespace clitest
