#include "cli/TablesExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>

#include "cli/CommandMessages.h"
#include "cli/ExportCommand.h"
#include "cli/ProgressLine.h"
#include "db/TableReading.h"
#include "output/TablesFile.h"
#include "platform/errors/Exception.h"
#include "platform/files/FileWriter.h"
#include "platform/text/CaseFolding.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace cli {

namespace {

using namespace platform;

// The tables to write: every user table, or those named, each under the
// list's spelling of its name (the engine finds a table regardless of case)
// and once. A name the list does not have stays as it is given, for the
// engine to report.
std::vector<std::string> tablesToWrite(const std::string& database, const std::vector<std::string>& named,
                                       const std::string& connect) {
    std::vector<std::string> list;
    db::forEachUserTable(database, [&](std::string&& name) { list.push_back(std::move(name)); }, connect);
    if (named.empty()) return list;
    std::vector<std::string> tables;
    std::set<std::string> taken;
    for (const std::string& name : named) {
        // The list's own spelling: the same name, else the first the same
        // but for case.
        auto listed = std::find(list.begin(), list.end(), name);
        if (listed == list.end()) {
            const std::u16string folded = foldCase(ansiToWide(name));
            listed = std::find_if(list.begin(), list.end(),
                                  [&](const std::string& t) { return foldCase(ansiToWide(t)) == folded; });
        }
        std::string table = listed != list.end() ? *listed : name;
        if (taken.insert(table).second) tables.push_back(std::move(table));
    }
    return tables;
}

// Refuses an output that the libraries cannot write: they seek in the file,
// so it must be a file (or not there yet).
void refuseUnseekable(const std::string& output) {
    struct stat st {};
    if (::stat(output.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
    throw EFCreateError(formatMessage(T("ファイル \"%s\" を作成できません。%s"),
                                      {output, systemErrorText(S_ISDIR(st.st_mode) ? EISDIR : ESPIPE)}));
}

// Reads one table into its sink, the progress line between them on a
// terminal; a table that is not there is named in the message.
void loadInto(db::TableSink& sink, const std::string& database, const std::string& table, const std::string& connect) {
    try {
        std::optional<ProgressLine> progress;
        if (::isatty(STDERR_FILENO) == 1) progress.emplace(sink, STDERR_FILENO);
        db::loadTable(database, table, progress ? static_cast<db::TableSink&>(*progress) : sink, connect);
    } catch (const Exception& e) {
        if (e.message() == notThereText()) throw Exception(table + ": " + e.message(), e.kind());
        throw;
    }
}

}  // namespace

int exportTables(TablesFormat format, const std::string& output, const std::string& database,
                 const std::vector<std::string>& named, bool force, const std::string& connect) {
    refuseDatabaseAsOutput(output, database);
    if (!force && fileExists(output))
        throw EFCreateError(formatMessage(T("ファイル \"%s\" は既にあります。上書きするには --force を指定してください"),
                                          {output}));
    refuseUnseekable(output);
    const std::vector<std::string> tables = tablesToWrite(database, named, connect);
    std::vector<std::string> names;
    names.reserve(tables.size());
    for (const std::string& table : tables) names.push_back(ansiToText(table, TextForm::Utf8));

    OutputFile file = OutputFile::create(output);
    std::unique_ptr<output::TablesFile> target = format == TablesFormat::Sqlite
                                                     ? output::makeSqliteFile(file.partialPath(), names)
                                                     : output::makeWorkbookFile(file.partialPath(), names);
    bool damaged = false;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (const std::string& name = target->nameOf(i); name != names[i])
            writeAll(STDERR_FILENO, formatMessage(T("テーブル '%s' は '%s' という名前で書き出します"),
                                                  {tables[i], utf8ToAnsi(name)}) +
                                        "\n");
        const std::unique_ptr<db::TableSink> sink = target->table(i);
        loadInto(*sink, database, tables[i], connect);
        if (sink->damage()) {
            damaged = true;
            writeAll(STDERR_FILENO, damageText(tables[i], *sink->damage(), sink->largeValues()) + "\n");
        }
    }
    target->finish();
    target.reset();
    file.close();
    if (!file.ownerNote().empty()) writeAll(STDERR_FILENO, file.ownerNote() + "\n");
    return damaged ? kExitDamaged : kExitOk;
}

}  // namespace cli
