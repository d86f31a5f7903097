#pragma once
// libxlsxwriter and minizip, loaded the first time a workbook is written,
// not at every start of tabulon-export: with the OpenSSL library that
// libxlsxwriter brings, loading and binding them was about 1.5 ms of each
// start, listing tables and exporting a text file included. They are the
// system's shared libraries, opened by the file names they are linked by
// (their sonames, from the build), and each function is the one the header
// declares, with its type.

#include <unzip.h>
#include <xlsxwriter.h>

namespace output {

// clang-format off
#define TABULON_WORKBOOK_FUNCTIONS(X) \
    X(workbook_new_opt) X(workbook_add_format) X(workbook_add_worksheet) X(workbook_close) \
    X(lxw_workbook_free) X(lxw_strerror) X(format_set_num_format) X(format_set_bold) \
    X(worksheet_freeze_panes) X(worksheet_set_column) X(worksheet_write_string) \
    X(worksheet_write_number) X(worksheet_write_boolean)
#define TABULON_UNZIP_FUNCTIONS(X) \
    X(unzOpen64) X(unzClose) X(unzLocateFile) X(unzOpenCurrentFile) X(unzReadCurrentFile) \
    X(unzCloseCurrentFile)
// clang-format on

struct WorkbookLibraries {
#define TABULON_WORKBOOK_POINTER(name) decltype(&::name) name;
    TABULON_WORKBOOK_FUNCTIONS(TABULON_WORKBOOK_POINTER)
    TABULON_UNZIP_FUNCTIONS(TABULON_WORKBOOK_POINTER)
#undef TABULON_WORKBOOK_POINTER
};

// The libraries' functions, loaded on the first call (on any thread; never
// unloaded). Raises the program's write error, naming the library or
// function, when one cannot be loaded.
const WorkbookLibraries& workbookLibraries();

}  // namespace output
