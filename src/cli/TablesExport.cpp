#include "cli/TablesExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <set>

#include "cli/CommandMessages.h"
#include "cli/ExportCommand.h"
#include "cli/ProgressLine.h"
#include "db/Failure.h"
#include "db/Session.h"
#include "output/tables/AccessDialect.h"
#include "output/tables/SqliteDesignSteps.h"
#include "output/tables/SqliteSchema.h"
#include "output/tables/TablesFile.h"
#include "platform/errors/Exception.h"
#include "platform/files/FileWriter.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace cli {

namespace {

using namespace platform;

// The tables to write: every user table, or those named, each once (the
// engine finds a table regardless of case), under the name the database
// gives it; a name the database does not have fails the export, naming it.
std::vector<db::TableEntry> tablesToWrite(db::Session& session, const std::vector<std::string>& named) {
    if (named.empty()) return session.userTables();
    std::vector<db::TableEntry> tables;
    std::set<std::int32_t> taken;
    for (const std::string& name : named) {
        std::optional<db::TableEntry> found;
        try {
            found = session.find(name);
        } catch (const Exception& e) {
            if (db::failureOf(e) == db::Failure::NotFound) throw Exception(name + ": " + e.message(), e.kind());
            throw;
        }
        if (taken.insert(found->index).second) tables.push_back(std::move(*found));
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
// terminal; `next` is the table written after it.
void loadInto(db::TableSink& sink, db::Session& session, const db::TableEntry& table, const db::TableEntry* next) {
    std::optional<ProgressLine> progress;
    if (::isatty(STDERR_FILENO) == 1) progress.emplace(sink, STDERR_FILENO);
    session.loadTable(table, progress ? static_cast<db::TableSink&>(*progress) : sink,
                      db::RecordCalls::OnReadingThread, next);
}

// Reads the design of the tables to write into `design`: the database's
// relationships, its queries only when every table is written (a view of
// tables left out would not run), and each table's design, all of them now
// (`eager`) or each when the file asks for it (SqliteDesign::tableDesign),
// just before the table's records, when the reader has it ready with the
// table's opening. A table whose design cannot be read is written without
// it; that and a design read in part are reported (`damaged`).
void readDesign(output::SqliteDesign& design, db::Session& session, const std::vector<db::TableEntry>& entries,
                bool whole, bool eager, bool& damaged) {
    design.tables.assign(entries.size(), db::TableDesign());
    auto read = std::make_shared<std::vector<bool>>(entries.size(), false);
    design.tableDesign = [&design, &session, &entries, &damaged, read](std::size_t i) -> const db::TableDesign& {
        if ((*read)[i]) return design.tables[i];
        (*read)[i] = true;
        try {
            design.tables[i] = session.design(entries[i]);
        } catch (const Exception& e) {
            damaged = true;
            writeAll(STDERR_FILENO, oneLine(formatMessage(T("テーブル '%s' の設計を読めないため、列だけを書き出します。%s"),
                                                          {entries[i].text(), e.message()})) +
                                        "\n");
        }
        if (!design.tables[i].damage.empty()) {
            damaged = true;
            writeAll(STDERR_FILENO, designDamageText(entries[i].text(), design.tables[i].damage) + "\n");
        }
        return design.tables[i];
    };
    design.dialect = output::accessDialect(design.tables);
    design.relations = session.relations();
    if (whole) design.queries = session.queries();
    if (const std::string damage = session.designDamage(); !damage.empty()) {
        damaged = true;
        writeAll(STDERR_FILENO, databaseDesignDamageText(damage) + "\n");
    }
    for (const db::QueryDesign& query : design.queries)
        if (!query.damage.empty()) {
            damaged = true;
            writeAll(STDERR_FILENO, queryDamageText(query.name, query.damage) + "\n");
        }
    if (eager)
        for (std::size_t i = 0; i < entries.size(); ++i) design.tableDesign(i);
}

// The lines of what the file could not keep of the design.
std::string problemText(const output::DesignProblem& problem) {
    const std::string table = utf8ToAnsi(problem.table);
    const std::string what = utf8ToAnsi(problem.what);
    const std::string detail = utf8ToAnsi(problem.detail);
    const std::string records = std::to_string(problem.records);
    switch (problem.kind) {
        case output::DesignProblem::Kind::BrokenConstraints:
            return formatMessage(T("テーブル '%s' の %s 件のレコードが主キー、NOT NULL または CHECK に反するため、"
                                   "テーブルをそれらの制約なしで作り、そのレコードを最後に書きました (%s)"),
                                 {table, records, detail});
        case output::DesignProblem::Kind::BrokenUniqueIndex:
            return formatMessage(T("テーブル '%s' のインデックス '%s' は値が重複しているため、一意でないインデックスで作りました"),
                                 {table, what});
        case output::DesignProblem::Kind::BrokenReferences:
            return formatMessage(T("テーブル '%s' の %s 件のレコードがリレーションシップ '%s' の参照先にありません (レコードはそのまま書きました)"),
                                 {table, records, what});
        case output::DesignProblem::Kind::RefusedDesign:
            return formatMessage(T("テーブル '%s' の設計は SQLite に受け付けられないため、列だけで作りました (%s)"),
                                 {table, detail});
    }
    return table;
}

// The size of the file at `path`, 0 when it cannot be told.
std::uint64_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

}  // namespace

int exportTables(TablesFormat format, const std::string& output, const std::string& database,
                 const std::vector<std::string>& named, bool force, const std::string& connect) {
    refuseDatabaseAsOutput(output, database);
    if (!force && fileExists(output))
        throw EFCreateError(formatMessage(T("ファイル \"%s\" は既にあります。上書きするには --force を指定してください"),
                                          {output}));
    refuseUnseekable(output);
    db::Session session(database, connect);
    const std::vector<db::TableEntry> entries = tablesToWrite(session, named);
    // The names for the file straight from the engine's, those for messages
    // in the code page.
    std::vector<std::string> names;
    std::vector<std::string> tables;
    names.reserve(entries.size());
    tables.reserve(entries.size());
    for (const db::TableEntry& entry : entries) {
        names.push_back(entry.text(TextForm::Utf8));
        tables.push_back(entry.text());
    }

    bool damaged = false;
    std::optional<output::SqliteDesign> design;
    if (format == TablesFormat::Sqlite) readDesign(design.emplace(), session, entries, named.empty(), false, damaged);

    OutputFile file = OutputFile::create(output);
    std::unique_ptr<output::TablesFile> target = format == TablesFormat::Sqlite
                                                     ? output::makeSqliteFile(file.partialPath(), names,
                                                                              fileSize(database), &*design)
                                                     : output::makeWorkbookFile(file.partialPath(), names);
    for (std::size_t i = 0; i < tables.size(); ++i) {
        if (const std::string& name = target->nameOf(i); name != names[i])
            writeAll(STDERR_FILENO, formatMessage(T("テーブル '%s' は '%s' という名前で書き出します"),
                                                  {tables[i], utf8ToAnsi(name)}) +
                                        "\n");
        const std::unique_ptr<db::TableSink> sink = target->table(i);
        loadInto(*sink, session, entries[i], i + 1 < entries.size() ? &entries[i + 1] : nullptr);
        if (sink->damage()) {
            damaged = true;
            writeAll(STDERR_FILENO, damageText(tables[i], *sink->damage(), sink->largeValues()) + "\n");
        }
    }
    target->finish();
    for (const output::DesignProblem& problem : target->designProblems()) {
        damaged = true;
        writeAll(STDERR_FILENO, oneLine(problemText(problem)) + "\n");
    }
    target.reset();
    file.close();
    if (!file.ownerNote().empty()) writeAll(STDERR_FILENO, file.ownerNote() + "\n");
    return damaged ? kExitDamaged : kExitOk;
}

int printSqliteDdl(const std::string& database, const std::vector<std::string>& named, const std::string& connect) {
    db::Session session(database, connect);
    const std::vector<db::TableEntry> entries = tablesToWrite(session, named);
    std::vector<std::string> names;
    names.reserve(entries.size());
    for (const db::TableEntry& entry : entries) names.push_back(entry.text(TextForm::Utf8));
    bool damaged = false;
    output::SqliteDesign design;
    readDesign(design, session, entries, named.empty(), true, damaged);
    const std::string script = output::sqliteDdlScript(names, design);
    OutputFile out = OutputFile::standardOutput();
    out.write(script);
    out.close();
    return damaged ? kExitDamaged : kExitOk;
}

}  // namespace cli
