#pragma once
// The program's command line: `tabulon [DATABASE]`. A database given there
// is opened as if the open dialog had chosen it, once the window is shown.

#include <optional>
#include <string>
#include <vector>

class TForm1;

namespace app {

struct StartRequest {
    enum Kind { Run, Help, Version, Usage } kind = Run;
    std::optional<std::string> database;  // a full path
    const char* reason = nullptr;         // for Usage: what is wrong (UTF-8, "%s" for the argument)
    std::string argument;                 // the argument at fault
};

// Reads the arguments (without the program name). "--" ends the options; any
// other argument that begins with "-" is a usage error, as is a second file.
StartRequest parseCommandLine(const std::vector<std::string>& args);

// The text of --help (UTF-8): the forms of the manual page's synopsis and
// each of its options in a line (tests/install/check_manuals.py holds the
// two to each other).
const char* usageText();

// Answers a request that starts no window (--help, --version, a usage
// error) on standard output or standard error, in the code page of the
// locale; returns the exit status.
int answerWithoutWindow(const StartRequest& request);

// Opens the database in the window once the event loop runs, inside the
// command guard: a failure shows the usual message in the running window.
void openWhenShown(TForm1& form, const std::string& database);

}  // namespace app
