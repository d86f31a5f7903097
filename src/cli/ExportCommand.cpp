#include "cli/ExportCommand.h"

#include <unistd.h>

#include <optional>

#include "cli/ProgressLine.h"
#include "db/TableLoad.h"
#include "export/TsvStream.h"
#include "platform/Application.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileWriter.h"

namespace cli {

namespace {

struct Arguments {
    bool force = false;
    bool help = false;
    bool version = false;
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
        } else if (!optionsEnded && arg == "--version") {
            a.version = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return std::nullopt;
        } else {
            a.positional.push_back(arg);
        }
    }
    if (!a.help && !a.version && (a.positional.empty() || a.positional.size() > 3)) return std::nullopt;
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
    if (output && !force && fileExists(*output)) throw Exception(*output + "\r\n" + T("は存在します。上書きしますか"));
    std::optional<OutputFile> file;
    auto open = [&]() -> OutputFile& {
        if (!file) file.emplace(output ? OutputFile::create(*output) : OutputFile::standardOutput());
        return *file;
    };
    tsv::TsvStream stream(open);
    // The progress only for a person watching a terminal.
    std::optional<ProgressLine> progress;
    if (::isatty(STDERR_FILENO) == 1) progress.emplace(stream, STDERR_FILENO);
    try {
        db::loadTable(database, table, progress ? static_cast<db::TableSink&>(*progress) : stream);
        open().close();
    } catch (...) {
        // A partial output file is not left looking complete.
        if (file) file->discard();
        throw;
    }
    return kExitOk;
}

}  // namespace

const char* usageText() {
    return "usage: tabulon-export [--force] DATABASE [TABLE [OUTPUT]]\n"
           "  DATABASE                 list the user tables, one name per line\n"
           "  DATABASE TABLE           write the table as tab-separated text to standard output\n"
           "  DATABASE TABLE OUTPUT    write it to OUTPUT; an existing OUTPUT only with --force\n"
           "  --                       ends the options (for names that begin with '-')\n"
           "  --version                the program's name and version\n";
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
    if (parsed->version) {
        writeAll(STDOUT_FILENO, std::string("tabulon-export ") + TABULON_VERSION + "\n");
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
