#pragma once
// tabulon-export: the window's table list and TSV export without a window.
//
//   tabulon-export DATABASE                  the table names, one per line
//   tabulon-export DATABASE TABLE [OUTPUT]   the table as tab-separated text
//   tabulon-export --all DIR DATABASE        every table to a file in DIR
//   tabulon-export --sqlite OUT DATABASE [TABLE...]
//   tabulon-export --xlsx OUT DATABASE [TABLE...]
//                                            the tables into one SQLite
//                                            database or Excel workbook
//   tabulon-export --schema DATABASE [TABLE] the columns, indexes and
//                                            relationships of the tables
//   tabulon-export --queries DATABASE [QUERY...]
//                                            the saved queries' SQL
//   tabulon-export --ddl sqlite DATABASE [TABLE...]
//                                            the SQL that --sqlite runs to
//                                            make the tables' design
//
// with the options that usageText lists (--csv, --jsonl, --encoding NAME,
// --bom, --password-stdin, --force; the manual page data/tabulon-export.1.in
// says what each does).
//
// Exit status: 0 on success, 1 after an error (its message on standard
// error; with --all, when any table failed), 2 for a usage error, 3 when a
// table is damaged: the records that could be read are written, and standard
// error says how many of how many; with --sqlite also when records break the
// design (a key, a unique index, a reference), which standard error says,
// the records all written; with --schema, --queries and --ddl sqlite when a
// part of the design could not be read.

#include <string>
#include <vector>

namespace cli {

constexpr int kExitOk = 0;
constexpr int kExitError = 1;
constexpr int kExitUsage = 2;
constexpr int kExitDamaged = 3;

// Runs the command with its arguments (without the program name). The engine
// and the conversions must have been set up.
int runExportCommand(const std::vector<std::string>& args);

// The text of --help: the forms of the manual page's synopsis and each of
// its options in a line (tests/install/check_manuals.py holds the two to
// each other).
const char* usageText();

}  // namespace cli
