#pragma once
// The libraries of the typed outputs, SQLite, libxlsxwriter and minizip,
// loaded the first time a database or a workbook is written, not at every
// start of tabulon-export: loading and binding them was about 2 ms of each
// start (SQLite 0.6 ms; libxlsxwriter with the OpenSSL library it brings
// about 1.5 ms), listing tables and exporting a text file included. They
// are the system's shared libraries, opened by the file names they are
// linked by (their sonames, from the build), and each function is the one
// the header declares, with its type.

#include <sqlite3.h>
#include <unzip.h>
#include <xlsxwriter.h>

namespace output {

// clang-format off
#define TABULON_SQLITE_FUNCTIONS(X) \
    X(sqlite3_config) X(sqlite3_open_v2) X(sqlite3_errmsg) X(sqlite3_errstr) X(sqlite3_close) \
    X(sqlite3_close_v2) X(sqlite3_extended_result_codes) X(sqlite3_exec) X(sqlite3_free) \
    X(sqlite3_prepare_v3) X(sqlite3_step) X(sqlite3_reset) X(sqlite3_finalize) X(sqlite3_column_int64) \
    X(sqlite3_column_text) X(sqlite3_column_type) \
    X(sqlite3_bind_null) X(sqlite3_bind_int64) X(sqlite3_bind_double) X(sqlite3_bind_text64) \
    X(sqlite3_bind_zeroblob) X(sqlite3_bind_blob64)
#define TABULON_WORKBOOK_FUNCTIONS(X) \
    X(workbook_new_opt) X(workbook_add_format) X(workbook_add_worksheet) X(workbook_close) \
    X(lxw_workbook_free) X(lxw_strerror) X(format_set_num_format) X(format_set_bold) \
    X(worksheet_freeze_panes) X(worksheet_set_column) X(worksheet_write_string) \
    X(worksheet_write_number) X(worksheet_write_boolean)
#define TABULON_UNZIP_FUNCTIONS(X) \
    X(unzOpen64) X(unzClose) X(unzLocateFile) X(unzOpenCurrentFile) X(unzReadCurrentFile) \
    X(unzCloseCurrentFile)
// clang-format on

#define TABULON_LIBRARY_POINTER(name) decltype(&::name) name;
struct SqliteLibrary {
    TABULON_SQLITE_FUNCTIONS(TABULON_LIBRARY_POINTER)
};
struct WorkbookLibraries {
    TABULON_WORKBOOK_FUNCTIONS(TABULON_LIBRARY_POINTER)
    TABULON_UNZIP_FUNCTIONS(TABULON_LIBRARY_POINTER)
};
#undef TABULON_LIBRARY_POINTER

// Each library's functions, loaded on the first call (on any thread; never
// unloaded). Raises the program's write error, naming the library or
// function, when one cannot be loaded.
const SqliteLibrary& sqliteLibrary();
const WorkbookLibraries& workbookLibraries();

}  // namespace output
