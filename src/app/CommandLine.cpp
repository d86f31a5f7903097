#include "app/CommandLine.h"

#include <QPointer>
#include <QTimer>
#include <filesystem>

#include "app/Unit1.h"
#include "platform/ui/Application.h"

namespace app {

StartRequest parseCommandLine(const std::vector<std::string>& args) {
    StartRequest request;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            request.kind = StartRequest::Help;
        } else if ((!optionsEnded && arg.size() > 1 && arg[0] == '-') || request.database || arg.empty()) {
            return {StartRequest::Usage, std::nullopt};
        } else {
            // The open dialog gives a full path; so does the command line.
            std::error_code error;
            std::filesystem::path full = std::filesystem::absolute(arg, error);
            request.database = error ? arg : full.lexically_normal().string();
        }
    }
    if (request.kind == StartRequest::Help) request.database.reset();
    return request;
}

const char* usageText() {
    return "usage: tabulon [DATABASE]\n"
           "       tabulon --help\n"
           "  DATABASE     an Access 2000 database file (.mdb) to open at start\n"
           "  --help, -h   this text\n"
           "  --           ends the options (for a DATABASE whose name begins with '-')\n"
           "The whole manual: tabulon(1).\n";
}

void openWhenShown(TForm1& form, const std::string& database) {
    QPointer<TForm1> window(&form);
    QTimer::singleShot(0, &form, [window, database] {
        if (window) platform::guard([&] { window->openDatabase(database); });
    });
}

}  // namespace app
