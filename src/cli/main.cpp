// tabulon-export: start-up of the command.

#include <clocale>
#include <string>
#include <vector>

#include "cli/ExportCommand.h"
#include "jet/Engine.h"
#include "platform/automation/Dispatch.h"
#include "platform/files/PartialFile.h"
#include "platform/text/StartUp.h"

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    platform::startUp();
    // Ctrl-C, a closed terminal or kill leave no partial output behind.
    platform::removePartialFileOnSignals();
    platform::coInitialize();
    jet::registerEngine();
    const int status = cli::runExportCommand(std::vector<std::string>(argv + 1, argv + argc));
    platform::coUninitialize();
    return status;
}
