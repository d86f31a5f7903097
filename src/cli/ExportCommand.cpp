#include "cli/ExportCommand.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "cli/CommandMessages.h"
#include "cli/PasswordInput.h"
#include "cli/ProgressLine.h"
#include "cli/SchemaListing.h"
#include "cli/TableFileNames.h"
#include "cli/TablesExport.h"
#include "db/Failure.h"
#include "db/Session.h"
#include "db/TableSchema.h"
#include "jet/CaseFold.h"
#include "jet/Messages.h"
#include "output/EscapedTsvStream.h"
#include "output/CsvStream.h"
#include "output/EncodedOutput.h"
#include "output/StreamFormat.h"
#include "platform/errors/Exception.h"
#include "platform/files/FileWriter.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace cli {

namespace {

struct Arguments {
    bool force = false;
    bool help = false;
    bool version = false;
    bool csv = false;
    bool passwordStdin = false;
    bool portable = false;
    bool quoteText = false;
    bool noHeader = false;
    bool schema = false;
    bool jsonLines = false;
    bool queries = false;
    std::optional<std::string> ddl;     // the dialect of --ddl
    std::optional<std::string> sqlite;  // OUT of --sqlite
    std::optional<std::string> xlsx;    // OUT of --xlsx
    std::optional<std::string> nullText;
    std::optional<std::string> delimiter;
    std::optional<std::string> allFolder;
    output::OutputEncoding encoding;
    std::vector<std::string> positional;
};

// What every export of one run shares.
struct Settings {
    bool force = false;
    output::StreamFormat format;
    output::OutputEncoding encoding;
    std::string connect;  // the engine's connection text, with the password
};

// The delimiter of --delimiter: one character, "\t" also standing for TAB.
std::optional<char> delimiterOf(const std::string& text) {
    if (text == "\\t") return '\t';
    if (text.size() == 1 && output::usableCsvDelimiter(text[0])) return text[0];
    return std::nullopt;
}

// Why the options given do not go with --sqlite, --xlsx or --jsonl, which
// write their own formats, or nothing.
std::optional<std::string> targetConflict(const Arguments& a) {
    const char* target = a.sqlite ? "--sqlite" : a.xlsx ? "--xlsx" : a.ddl ? "--ddl" : a.jsonLines ? "--jsonl" : nullptr;
    if (target == nullptr) return std::nullopt;
    const bool tables = a.sqlite || a.xlsx || a.ddl.has_value();
    const std::pair<bool, const char*> others[] = {
        {a.sqlite && a.xlsx, "--xlsx"},
        {(a.sqlite || a.xlsx) && a.ddl, "--ddl"},
        {tables && a.jsonLines, "--jsonl"},
        {tables && a.allFolder, "--all"},
        {a.schema, "--schema"},
        {a.queries, "--queries"},
        {a.csv, "--csv"},
        {a.portable, "--portable"},
        {a.nullText.has_value(), "--null"},
        {a.quoteText, "--quote-text"},
        {a.delimiter.has_value(), "--delimiter"},
        {a.noHeader, "--no-header"},
        {!a.encoding.name.empty(), "--encoding"},
        {a.encoding.byteOrderMark, "--bom"},
    };
    for (const auto& [given, other] : others)
        if (given) return platform::formatMessage(platform::T("%s と %s はともに指定できません"), {target, other});
    return std::nullopt;
}

// Why the options given do not go together, or nothing.
std::optional<std::string> optionConflict(const Arguments& a) {
    if (std::optional<std::string> conflict = targetConflict(a)) return conflict;
    if ((a.quoteText || a.delimiter) && !a.csv) return platform::T("--quote-text と --delimiter は --csv とともに指定します");
    if (a.delimiter && !delimiterOf(*a.delimiter))
        return platform::T("--delimiter には二重引用符、CR、LF 以外の ASCII 文字を 1 つ指定します (タブは \\t)");
    if (a.nullText && !a.portable) return platform::T("--null は --portable とともに指定します");
    // In the TSV the null text is written as it is: a tab or line break in it
    // would move the fields after it.
    if (a.nullText && !a.csv && a.nullText->find_first_of("\t\r\n") != std::string::npos)
        return platform::T("TSV では --null の TEXT にタブ、CR、LF を含められません");
    // The first option given of those that only a table's export takes.
    const char* tableOption = a.csv ? "--csv" : a.portable ? "--portable" : a.noHeader ? "--no-header" : nullptr;
    if (a.queries) {
        if (a.schema) return platform::T("--queries と --schema はともに指定できません");
        if (a.allFolder) return platform::T("--queries と --all はともに指定できません");
        if (tableOption)
            return std::string(tableOption) + platform::T(" は TABLE か --all とともに指定します (--queries には使えません)");
    } else if (a.schema) {
        if (a.allFolder) return platform::T("--schema と --all はともに指定できません");
        if (tableOption)
            return std::string(tableOption) + platform::T(" は TABLE か --all とともに指定します (--schema には使えません)");
    } else if (!a.allFolder && a.positional.size() == 1 && tableOption) {
        return std::string(tableOption) +
               platform::T(" は TABLE か --all とともに指定します (テーブルの一覧には使えません)");
    }
    return std::nullopt;
}

// Returns nullopt for a usage error, with its reason in `why`.
std::optional<Arguments> parse(const std::vector<std::string>& args, std::string& why) {
    Arguments a;
    bool optionsEnded = false;
    auto noValue = [&why](const std::string& option) -> std::optional<Arguments> {
        why = platform::formatMessage(platform::T("%s には値を指定してください"), {option});
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An option with a value: "--name VALUE" or "--name=VALUE".
        auto value = [&](const char* name, std::string& out) {
            const std::string option = name;
            if (arg == option && i + 1 < args.size()) {
                out = args[++i];
                return true;
            }
            if (arg.rfind(option + "=", 0) == 0) {
                out = arg.substr(option.size() + 1);
                return true;
            }
            return false;
        };
        std::string text;
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            a.positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--force") {
            a.force = true;
        } else if (arg == "--help" || arg == "-h") {
            a.help = true;
        } else if (arg == "--version") {
            a.version = true;
        } else if (arg == "--csv") {
            a.csv = true;
        } else if (arg == "--bom") {
            a.encoding.byteOrderMark = true;
        } else if (arg == "--password-stdin") {
            a.passwordStdin = true;
        } else if (arg == "--portable") {
            a.portable = true;
        } else if (arg == "--quote-text") {
            a.quoteText = true;
        } else if (arg == "--no-header") {
            a.noHeader = true;
        } else if (arg == "--schema") {
            a.schema = true;
        } else if (arg == "--jsonl") {
            a.jsonLines = true;
        } else if (arg == "--queries") {
            a.queries = true;
        } else if (value("--null", text)) {
            a.nullText = text;
        } else if (value("--delimiter", text)) {
            a.delimiter = text;
        } else if (value("--encoding", text)) {
            if (text.empty()) return noValue("--encoding");
            a.encoding.name = text;
        } else if (value("--all", text)) {
            if (text.empty()) return noValue("--all");
            a.allFolder = text;
        } else if (value("--sqlite", text)) {
            if (text.empty()) return noValue("--sqlite");
            a.sqlite = text;
        } else if (value("--xlsx", text)) {
            if (text.empty()) return noValue("--xlsx");
            a.xlsx = text;
        } else if (value("--ddl", text)) {
            if (text.empty()) return noValue("--ddl");
            a.ddl = text;
        } else if (arg == "--encoding" || arg == "--all" || arg == "--sqlite" || arg == "--xlsx" || arg == "--ddl") {
            return noValue(arg);
        } else {
            why = platform::formatMessage(platform::T("不明なオプション '%s'"), {arg});
            return std::nullopt;
        }
    }
    if (a.help || a.version) return a;
    if (std::optional<std::string> conflict = optionConflict(a)) {
        why = *conflict;
        return std::nullopt;
    }
    if (a.ddl) {
        if (*a.ddl != "sqlite") {
            why = platform::formatMessage(platform::T("--ddl の方言 '%s' は書けません (sqlite だけです)"), {*a.ddl});
            return std::nullopt;
        }
        if (a.positional.empty()) {
            why = platform::T("--ddl sqlite には DATABASE と、必要なら TABLE を指定します");
            return std::nullopt;
        }
    } else if (a.queries) {
        if (a.positional.empty()) {
            why = platform::T("--queries には DATABASE と、必要なら QUERY を指定します");
            return std::nullopt;
        }
    } else if (a.sqlite || a.xlsx) {
        if (a.positional.empty()) {
            why = platform::formatMessage(platform::T("%s には DATABASE と、必要なら TABLE を指定します"),
                                          {a.sqlite ? "--sqlite" : "--xlsx"});
            return std::nullopt;
        }
    } else if (a.schema) {
        if (a.positional.empty() || a.positional.size() > 2) {
            why = platform::T("--schema には DATABASE と、必要なら TABLE を指定します");
            return std::nullopt;
        }
    } else if (a.allFolder) {
        if (a.positional.size() != 1) {
            why = platform::T("--all には DATABASE だけを指定します");
            return std::nullopt;
        }
    } else if (a.positional.empty()) {
        why = platform::T("DATABASE を指定してください");
        return std::nullopt;
    } else if (a.jsonLines && a.positional.size() == 1) {
        why = platform::T("--jsonl には DATABASE と TABLE (または --all DIR) を指定します");
        return std::nullopt;
    } else if (a.positional.size() > 3) {
        why = platform::formatMessage(platform::T("引数が多すぎます: '%s'"), {a.positional[3]});
        return std::nullopt;
    }
    return a;
}

// The message for characters written as "?".
std::string replacementText(std::uint64_t count, const Settings& settings) {
    return platform::formatMessage(platform::T("%s で表せない %s 文字を \"?\" に置き換えました"),
                                   {settings.encoding.shownName(), std::to_string(count)});
}

// The message of the error being handled (to be called in a catch block).
std::string currentErrorMessage() {
    try {
        throw;
    } catch (const platform::Exception& e) {
        return e.message();
    } catch (const std::bad_alloc&) {
        return platform::T("メモリが足りません");
    } catch (const std::exception& e) {
        return e.what();
    }
}

// Writes the text of a listing (in the form of settings.encoding.textForm())
// to standard output.
int writeListing(const Settings& settings, const std::string& text) {
    platform::OutputFile out = platform::OutputFile::standardOutput();
    output::EncodedOutput encoded(settings.encoding, settings.encoding.textForm(),
                                  [&]() -> platform::OutputFile& { return out; });
    encoded.write(text);
    encoded.finish();
    if (encoded.replacements() > 0) writeAll(STDERR_FILENO, replacementText(encoded.replacements(), settings) + "\n");
    return kExitOk;
}

int listTables(const Settings& settings, const std::string& database) {
    db::Session session(database, settings.connect);
    std::string text;
    for (const db::TableEntry& table : session.userTables()) {
        text += table.text(settings.encoding.textForm());
        text += '\n';
    }
    return writeListing(settings, text);
}

int listSchema(const Settings& settings, const std::string& database, const std::optional<std::string>& table) {
    db::Session session(database, settings.connect);
    const platform::TextForm form = settings.encoding.textForm();
    std::vector<db::TableEntry> entries;
    if (table) {
        entries.push_back(session.find(*table));
    } else {
        entries = session.userTables();
    }
    const std::vector<db::RelationDesign> relations = session.relations();
    // Each table's fields, then its indexes and relationships; what of the
    // design was damaged is said on standard error.
    std::string text;
    std::string damage;
    for (const db::TableEntry& entry : entries) {
        text += schemaText(session.fieldDefinitions(entry, form));
        const db::TableDesign design = session.design(entry);
        text += schemaDesignText(design, relations, form);
        if (!design.damage.empty()) damage += designDamageText(entry.text(), design.damage) + "\n";
    }
    if (const std::string lost = session.designDamage(); !lost.empty()) damage += databaseDesignDamageText(lost) + "\n";
    const int status = writeListing(settings, text);
    writeAll(STDERR_FILENO, damage);
    return damage.empty() ? status : kExitDamaged;
}

// The saved queries (all, or those named, in the order named): a line of
// the name and kind, separated by TAB, then the Access SQL, its line ends
// LF; a blank line between two queries. A name the database does not have
// fails the listing, naming it, before anything is written.
int listQueries(const Settings& settings, const std::string& database, const std::vector<std::string>& named) {
    db::Session session(database, settings.connect);
    const platform::TextForm form = settings.encoding.textForm();
    const std::vector<db::QueryDesign> all = session.queries();
    std::vector<const db::QueryDesign*> chosen;
    if (named.empty()) {
        for (const db::QueryDesign& query : all) chosen.push_back(&query);
    }
    for (const std::string& name : named) {
        const std::u16string wanted = platform::ansiToWide(name);
        const db::QueryDesign* found = nullptr;
        for (const db::QueryDesign& query : all)
            if (query.name == wanted) found = &query;
        for (const db::QueryDesign& query : all)
            if (found == nullptr && jet::equalsIgnoringCase(query.name, wanted)) found = &query;
        if (found == nullptr) {
            std::string message;
            platform::wideToAnsi(jet::engineFailure(jet::EngineError::ItemNotFound).description, message);
            reportError(name + ": " + message);
            return kExitError;
        }
        chosen.push_back(found);
    }
    std::string damage;
    if (const std::string lost = session.designDamage(); !lost.empty()) damage += databaseDesignDamageText(lost) + "\n";
    for (const db::QueryDesign* query : chosen)
        if (!query->damage.empty()) damage += queryDamageText(query->name, query->damage) + "\n";
    std::string text;
    for (const db::QueryDesign* query : chosen) {
        if (!text.empty()) text += '\n';
        std::string part;
        platform::wideToText(query->name, part, form);
        output::appendEscapedField(text, part);
        text.append("\t").append(db::queryKindName(query->kind)).append("\n");
        std::u16string sql;
        for (std::size_t i = 0; i < query->sql.size(); ++i)
            if (!(query->sql[i] == u'\r' && i + 1 < query->sql.size() && query->sql[i + 1] == u'\n'))
                sql += query->sql[i];
        while (!sql.empty() && (sql.back() == u'\n' || sql.back() == u'\r')) sql.pop_back();
        platform::wideToText(sql, part, form);
        text += part;
        if (!sql.empty()) text += '\n';
    }
    const int status = writeListing(settings, text);
    writeAll(STDERR_FILENO, damage);
    return damage.empty() ? status : kExitDamaged;
}

// What an export wrote besides its lines.
struct ExportResult {
    std::uint64_t replaced = 0;                             // characters written as "?"
    std::optional<std::pair<long long, long long>> damage;  // records read, records announced
    std::vector<db::TableSink::LargeValue> largeValues;     // records left out for a value too large
    std::string ownerNote;                                  // the replaced file's owner not kept
};

// Refuses an output that is the database, or that is there already
// without --force.
void refuseOutput(const Settings& settings, const std::string& database, const std::string& output) {
    using namespace platform;
    refuseDatabaseAsOutput(output, database);
    if (!settings.force && fileExists(output))
        throw EFCreateError(formatMessage(T("ファイル \"%s\" は既にあります。上書きするには --force を指定してください"),
                                          {output}));
}

// Writes one table of the session's database at `database` to `output`
// (standard output when there is none).
ExportResult exportTable(const Settings& settings, db::Session& session, const std::string& database,
                         const db::TableEntry& table, const std::optional<std::string>& output,
                         const db::TableEntry* next = nullptr) {
    using namespace platform;
    if (output) refuseOutput(settings, database, *output);
    std::optional<OutputFile> file;
    auto open = [&]() -> OutputFile& {
        if (!file) file.emplace(output ? OutputFile::create(*output) : OutputFile::standardOutput());
        return *file;
    };
    output::EncodedOutput encoded(settings.encoding, settings.format.record.textForm, open);
    auto write = [&encoded](std::string_view bytes) { encoded.write(bytes); };
    const std::unique_ptr<output::RecordStream> stream = output::makeRecordStream(settings.format, write);
    // The progress only for a person watching a terminal.
    std::optional<ProgressLine> progress;
    if (::isatty(STDERR_FILENO) == 1) progress.emplace(*stream, STDERR_FILENO);
    try {
        session.loadTable(table, progress ? static_cast<db::TableSink&>(*progress) : *stream,
                          db::RecordCalls::OnOwnThread, next);
        encoded.finish();
        open().close();
    } catch (...) {
        // The output's earlier contents stay; nothing partial is left.
        if (file) file->discard();
        throw;
    }
    return {encoded.replacements(), stream->damage(), stream->largeValues(),
            file ? file->ownerNote() : std::string()};
}

// Makes the folder of --all unless it is there.
void makeFolder(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    const int error = ::mkdir(folder.c_str(), 0777) == 0 ? 0 : errno;
    if (error == 0) return;
    throw platform::EFCreateError(platform::formatMessage(platform::T("フォルダー \"%s\" を作成できません。%s"),
                                                          {folder, platform::systemErrorText(error)}));
}

// Every table of the list to a file of its own in `folder`; a table that
// fails is reported and the others are still written.
int exportAll(const Settings& settings, const std::string& database, const std::string& folder) {
    using platform::T;
    db::Session session(database, settings.connect);
    const std::vector<db::TableEntry>& entries = session.userTables();
    std::vector<std::string> tables;
    for (const db::TableEntry& entry : entries) tables.push_back(entry.text());
    makeFolder(folder);
    const std::vector<std::string> files = tableFileNames(tables, output::fileExtension(settings.format));
    const std::string prefix = folder.back() == '/' ? folder : folder + "/";
    std::size_t failed = 0;
    std::size_t damaged = 0;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        const std::string path = prefix + files[i];
        std::string line;
        try {
            const ExportResult result = exportTable(settings, session, database, entries[i], path,
                                                    i + 1 < entries.size() ? &entries[i + 1] : nullptr);
            line = tables[i] + " -> " + path;
            if (result.replaced > 0) line.append(" (").append(replacementText(result.replaced, settings)).append(")");
            if (!result.ownerNote.empty()) line.append("\n").append(result.ownerNote);
            if (result.damage) {
                ++damaged;
                line.append("\n").append(damageText(tables[i], *result.damage, result.largeValues));
            }
        } catch (...) {
            ++failed;
            line = tables[i] + ": " + oneLine(currentErrorMessage());
        }
        writeAll(STDERR_FILENO, line + "\n");
    }
    std::string summary = platform::formatMessage(T("テーブル %s 個のうち %s 個を書き出しました"),
                                                  {std::to_string(tables.size()), std::to_string(tables.size() - failed)});
    if (failed > 0) summary += platform::formatMessage(T(" (失敗 %s 個)"), {std::to_string(failed)});
    writeAll(STDERR_FILENO, summary + "\n");
    if (failed > 0) return kExitError;
    return damaged > 0 ? kExitDamaged : kExitOk;
}

}  // namespace

const char* usageText() {
    return "使用法: tabulon-export [OPTIONS] DATABASE\n"
           "       tabulon-export [OPTIONS] DATABASE TABLE [OUTPUT]\n"
           "       tabulon-export [OPTIONS] --all DIR DATABASE\n"
           "       tabulon-export [OPTIONS] --schema DATABASE [TABLE]\n"
           "       tabulon-export [OPTIONS] --sqlite OUT DATABASE [TABLE...]\n"
           "       tabulon-export [OPTIONS] --xlsx OUT DATABASE [TABLE...]\n"
           "       tabulon-export [OPTIONS] --jsonl DATABASE TABLE [OUTPUT]\n"
           "       tabulon-export [OPTIONS] --queries DATABASE [QUERY...]\n"
           "       tabulon-export [OPTIONS] --ddl sqlite DATABASE [TABLE...]\n"
           "       tabulon-export --help | --version\n"
           "  DATABASE                 ユーザー テーブルの名前を 1 行に 1 つずつ表示します\n"
           "  DATABASE TABLE           テーブルをタブ区切りテキストで標準出力に書き出します\n"
           "  DATABASE TABLE OUTPUT    OUTPUT に書き出します (既にある OUTPUT は --force のときだけ置き換えます)\n"
           "  --all DIR                すべてのテーブルを DIR/TABLE.tsv (または .csv, .jsonl) に書き出します\n"
           "  --schema                 列ごとに 1 行: テーブル、列、型、サイズ、NULL または NOT NULL を表示し、インデックスとリレーションシップの行を続けます\n"
           "  --sqlite OUT             テーブル (TABLE がなければすべて) を型のある列で SQLite のデータベース OUT に書き出します\n"
           "  --xlsx OUT               テーブルごとに 1 つのワークシートにして Excel のブック OUT に書き出します\n"
           "  --jsonl                  1 レコードを 1 行の JSON オブジェクトにして書き出します (JSON Lines, UTF-8)\n"
           "  --queries                保存されたクエリ (QUERY がなければすべて) の名前、種類、Access の SQL を表示します\n"
           "  --ddl sqlite             --sqlite がテーブル、インデックス、キー、ビューを作る SQL を 1 つのスクリプトで表示します (UTF-8)\n"
           "  --csv                    ウィンドウの TSV の代わりに CSV (RFC 4180) で書き出します\n"
           "  --portable               どのロケールでも同じに読み戻せる値で書き出します (ISO の日付、\".\" の数値)\n"
           "  --null TEXT              --portable で、空 (Null) のフィールドを TEXT で書きます\n"
           "  --quote-text             --csv で、テキストとメモのフィールドをすべて二重引用符で囲みます\n"
           "  --delimiter C            --csv で、フィールドの区切りを \",\" の代わりに C にします (タブは \\t)\n"
           "  --no-header              フィールド名の行を書きません\n"
           "  --encoding NAME          その文字コードで書き出します (iconv の名前: UTF-8, CP932, EUC-JP, CP1252, ...)\n"
           "  --bom                    先頭にバイト順マークを付けます (Unicode の文字コードのみ)\n"
           "  --password-stdin         データベースのパスワードを標準入力の最初の行から読みます\n"
           "  --force                  既にある出力ファイルを置き換えます\n"
           "  --                       オプションの終わり ('-' で始まる名前のために)\n"
           "  --help, -h               この説明を表示します\n"
           "  --version                プログラムの名前とバージョンを表示します\n"
           "例 (データベース全体を型とともに SQLite と Excel へ、1 つのテーブルを JSON Lines へ):\n"
           "  $ tabulon-export --sqlite shop.db shop.mdb\n"
           "  $ tabulon-export --xlsx shop.xlsx shop.mdb 顧客 注文\n"
           "  $ tabulon-export --jsonl shop.mdb 顧客 customers.jsonl\n"
           "詳しくは tabulon-export(1) を参照してください。\n";
}

int runExportCommand(const std::vector<std::string>& args) {
    std::string why;
    const std::optional<Arguments> parsed = parse(args, why);
    if (parsed && !parsed->help) {
        if (std::optional<std::string> problem = parsed->encoding.problem()) why = *problem;
    }
    if (!parsed || !why.empty()) {
        // The reason in a line, and where the usage is.
        writeAll(STDERR_FILENO, "tabulon-export: " + oneLine(why) + "\n" +
                                    platform::T("使用法は tabulon-export --help で表示します") + "\n");
        return kExitUsage;
    }
    if (parsed->help) {
        writeAll(STDOUT_FILENO, platform::T(usageText()));
        return kExitOk;
    }
    if (parsed->version) {
        writeAll(STDOUT_FILENO, std::string("tabulon-export ") + TABULON_VERSION + "\n");
        return kExitOk;
    }
    Settings settings;
    settings.force = parsed->force;
    settings.encoding = parsed->encoding;
    output::StreamFormat& format = settings.format;
    format.csv = parsed->csv;
    if (parsed->delimiter) format.csvOptions.delimiter = *delimiterOf(*parsed->delimiter);
    format.csvOptions.quoteText = parsed->quoteText;
    format.record.portable = parsed->portable;
    format.record.nullText = parsed->nullText.value_or(std::string());
    format.record.header = !parsed->noHeader;
    // JSON Lines are UTF-8, with the portable texts of the values.
    format.jsonLines = parsed->jsonLines;
    if (format.jsonLines) {
        settings.encoding.name = "UTF-8";
        format.record.portable = true;
    }
    // Portable texts are made in UTF-8 and converted for the output, also
    // to the code page: no escape or quote can then fall inside a character.
    format.record.textForm = format.record.portable ? platform::TextForm::Utf8 : settings.encoding.textForm();
    if (parsed->passwordStdin) settings.connect = passwordConnectText(readPasswordLine(STDIN_FILENO));
    const std::vector<std::string>& p = parsed->positional;
    try {
        if (parsed->sqlite || parsed->xlsx)
            return exportTables(parsed->sqlite ? TablesFormat::Sqlite : TablesFormat::Workbook,
                                parsed->sqlite ? *parsed->sqlite : *parsed->xlsx, p[0],
                                std::vector<std::string>(p.begin() + 1, p.end()), settings.force, settings.connect);
        if (parsed->ddl) return printSqliteDdl(p[0], std::vector<std::string>(p.begin() + 1, p.end()), settings.connect);
        if (parsed->queries) return listQueries(settings, p[0], std::vector<std::string>(p.begin() + 1, p.end()));
        if (parsed->schema) return listSchema(settings, p[0], p.size() == 2 ? std::optional<std::string>(p[1]) : std::nullopt);
        if (parsed->allFolder) return exportAll(settings, p[0], *parsed->allFolder);
        if (p.size() == 1) return listTables(settings, p[0]);
        const std::optional<std::string> output = p.size() == 3 ? std::optional<std::string>(p[2]) : std::nullopt;
        if (output) refuseOutput(settings, p[0], *output);
        db::Session session(p[0], settings.connect);
        const ExportResult result = exportTable(settings, session, p[0], session.find(p[1]), output);
        if (result.replaced > 0) writeAll(STDERR_FILENO, replacementText(result.replaced, settings) + "\n");
        if (!result.ownerNote.empty()) writeAll(STDERR_FILENO, result.ownerNote + "\n");
        if (result.damage) {
            writeAll(STDERR_FILENO, damageText(p[1], *result.damage, result.largeValues) + "\n");
            return kExitDamaged;
        }
        return kExitOk;
    } catch (...) {
        std::string message = currentErrorMessage();
        // A table that is not there, named.
        if (!parsed->allFolder && p.size() > 1 && db::currentFailure() == db::Failure::NotFound)
            message = p[1] + ": " + message;
        reportError(message);
    }
    return kExitError;
}

}  // namespace cli
