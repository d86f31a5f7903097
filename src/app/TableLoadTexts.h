#pragma once
// What the window says of a table that is not shown whole: the note beside
// its name in the status bar, and the question before it is exported.

#include <string>

#include "db/view/TableView.h"

namespace app {

// "  (破損しています: M 件中 N 件を読み込みました)" for a damaged table,
// "  (中止しました: M 件中 N 件を読み込みました)" after a cancel; empty for
// a whole table and after a failure (whose message the error display shows).
std::string loadNote(const db::TableLoad& load);

// The warning before the export of a table that is not shown whole, naming
// what is missing; empty when the export needs none.
std::string incompleteExportWarning(const std::string& tableName, const db::TableLoad& load);

}  // namespace app
