#pragma once
// Drives the main window as a user would, with the dialogs answered by the
// test: open a database, select a table, export the grid; each returns once
// the command's work is done.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "support/ScriptedDialogs.h"

namespace testsupport {

// A grid's cell texts as rows.
std::vector<std::vector<std::string>> gridRows(const grid::TStringGrid& grid);

// Runs the event loop until the window's work (a table load, the table list,
// an export) and the steps of the command after it are done, as the user
// would wait for them. Fails the test after a minute.
void waitForWork(TForm1& form);
// Runs an operation of the window (TableListSet, TableView, ...) and waits
// for its work. An error that ended the work, which the window has shown, is
// taken from `dialogs` and raised here, as the operation raised it when it
// ran to its end inside the call.
void runOperation(TForm1& form, ScriptedDialogs& dialogs, const std::function<void()>& operation);

class FormDriver {
public:
    FormDriver();  // registers the real engine
    ~FormDriver();

    // File > Open with the path chosen in the dialog.
    void open(const std::string& path);
    std::vector<std::string> tables() const;
    // Selects the table of that name in the list (the selection command runs).
    void select(const std::string& table);
    // The grid as rows of cell texts.
    std::vector<std::vector<std::string>> grid() const;
    // File > Export to that path (answering Yes to an overwrite question);
    // returns the file's bytes.
    std::string exportTo(const std::string& path);

    TForm1 form;
    ScriptedDialogs dialogs;
};

}  // namespace testsupport
