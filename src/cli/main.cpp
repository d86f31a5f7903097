// tabulon-export: start-up of the command.

#include <clocale>
#include <string>
#include <vector>

#include "cli/ExportCommand.h"
#include "jet/Engine.h"
#include "readerclient/ReaderLaunch.h"
#include "readerclient/SpareReader.h"
#include "platform/automation/Dispatch.h"
#include "platform/files/PartialFile.h"
#include "platform/text/StartUp.h"

namespace {

// Whether the command will open a database: not for --help or --version,
// nor for no arguments.
bool opensDatabase(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h" || arg == "--version") return false;
    }
    return !args.empty();
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Ctrl-C, a closed terminal or kill leave no partial output behind, and
    // no reader process.
    platform::removePartialFileOnSignals();
    platform::alsoOnEndingSignals(readerclient::endAllReadersFromSignalHandler);
    // The reader process for the first database, started first: it loads
    // while the command starts up. No other is kept ready.
    if (opensDatabase(args)) readerclient::keepSpareReader(true, [](std::function<void()>) {});
    std::setlocale(LC_ALL, "");
    platform::startUp();
    platform::coInitialize();
    jet::registerEngine();
    const int status = cli::runExportCommand(args);
    platform::coUninitialize();
    // Every reader, those hung up on and one kept but not used, is ended and
    // reaped: none outlives the command.
    readerclient::keepSpareReader(false, nullptr);
    readerclient::endAllReaders();
    return status;
}
