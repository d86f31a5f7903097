#include "cli/ExportCommand.h"

#include <unistd.h>

#include <optional>

#include "db/TableLoad.h"
#include "export/TsvStream.h"
#include "platform/Application.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileWriter.h"
#include "platform/MessageFormat.h"

namespace cli {

namespace {

struct Arguments {
    bool force = false;
    bool help = false;
    std::vector<std::string> positional;
};

// Returns nullopt for a usage error.
std::optional<Arguments> parse(const std::vector<std::string>& args) {
    Arguments a;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--force") {
            a.force = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            a.help = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return std::nullopt;
        } else {
            a.positional.push_back(arg);
        }
    }
    if (!a.help && (a.positional.empty() || a.positional.size() > 3)) return std::nullopt;
    return a;
}

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void reportError(const std::string& message) {
    writeAll(STDERR_FILENO, platform::errorDisplayText(message) + "\n");
}

int listTables(const std::string& database) {
    platform::OutputFile out = platform::OutputFile::standardOutput();
    std::string text;
    db::forEachUserTable(database, [&](std::string&& name) {
        text += name;
        text += '\n';
    });
    out.write(text);
    return kExitOk;
}

int exportTable(const std::string& database, const std::string& table, const std::optional<std::string>& output,
                bool force) {
    using namespace platform;
    if (output) refuseDatabaseAsOutput(*output, database);
    if (output && !force && fileExists(*output)) throw Exception(*output + "\r\n" + T("は存在します。上書きしますか"));
    std::optional<OutputFile> file;
    auto open = [&]() -> OutputFile& {
        if (!file) file.emplace(output ? OutputFile::create(*output) : OutputFile::standardOutput());
        return *file;
    };
    tsv::TsvStream stream(open);
    try {
        db::loadTable(database, table, stream);
        open().close();
    } catch (...) {
        // The output's earlier contents stay; nothing partial is left.
        if (file) file->discard();
        throw;
    }
    if (const auto& damage = stream.damage()) {
        reportError(formatMessage(T("テーブル '%s' は破損しています。%s 件中 %s 件のレコードを書き出しました"),
                                  {table, std::to_string(damage->second), std::to_string(damage->first)}));
        return kExitDamaged;
    }
    return kExitOk;
}

}  // namespace

const char* usageText() {
    return "usage: tabulon-export [--force] DATABASE [TABLE [OUTPUT]]\n"
           "  DATABASE                 list the user tables, one name per line\n"
           "  DATABASE TABLE           write the table as tab-separated text to standard output\n"
           "  DATABASE TABLE OUTPUT    write it to OUTPUT; an existing OUTPUT only with --force\n"
           "  --                       ends the options (for names that begin with '-')\n";
}

int runExportCommand(const std::vector<std::string>& args) {
    const std::optional<Arguments> parsed = parse(args);
    if (!parsed) {
        writeAll(STDERR_FILENO, usageText());
        return kExitUsage;
    }
    if (parsed->help) {
        writeAll(STDOUT_FILENO, usageText());
        return kExitOk;
    }
    const std::vector<std::string>& p = parsed->positional;
    try {
        if (p.size() == 1) return listTables(p[0]);
        return exportTable(p[0], p[1], p.size() == 3 ? std::optional<std::string>(p[2]) : std::nullopt,
                           parsed->force);
    } catch (const platform::Exception& e) {
        reportError(e.message());
    } catch (const std::bad_alloc&) {
        reportError(platform::T("メモリが足りません"));
    } catch (const std::exception& e) {
        reportError(e.what());
    }
    return kExitError;
}

}  // namespace cli
