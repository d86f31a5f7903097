#pragma once
// An Excel workbook being written by libxlsxwriter in its constant-memory
// mode: each row goes to a temporary file of its sheet as soon as the next
// row begins (so rows are written in order, each row's cells left to right),
// and the workbook is put together when it is closed. Its cell formats:
// the bold header, dates, dates with a time, times, Currency.
//
// libxlsxwriter writes numbers with the C library's formatting, which takes
// the locale's decimal separator: while a workbook is open, the thread's
// numbers are formatted as in the C locale (uselocale), so that a workbook
// written in a German locale still holds "0.5" and not "0,5".

#include <xlsxwriter.h>

#include <locale.h>

#include <memory>
#include <string>

#include "output/tables/TablesLibraries.h"

namespace output {

class XlsxWorkbook {
public:
    // Writes to the file at `path` (there and empty) when closed; temporary
    // files go to $TMPDIR, else the system's folder for them.
    explicit XlsxWorkbook(const std::string& path);

    // A new sheet after the others; `name` (UTF-8) must be a valid sheet name.
    lxw_worksheet* addSheet(const std::string& name);
    // Writes the file; a failure raises the write error.
    void close();

    lxw_format* bold() const { return bold_; }
    lxw_format* date() const { return date_; }
    lxw_format* dateTime() const { return dateTime_; }
    lxw_format* time() const { return time_; }
    lxw_format* currency() const { return currency_; }

private:
    lxw_format* format(const char* numberFormat, bool bold = false);

    // The thread's numbers formatted as in the C locale while it lives.
    class CNumbers {
    public:
        CNumbers();
        ~CNumbers();
        CNumbers(const CNumbers&) = delete;
        CNumbers& operator=(const CNumbers&) = delete;

    private:
        locale_t c_ = nullptr;
        locale_t before_ = nullptr;
    };
    struct Free {
        void operator()(lxw_workbook* book) const { workbookLibraries().lxw_workbook_free(book); }
    };

    CNumbers numbers_;
    std::string tmpdir_;
    std::unique_ptr<lxw_workbook, Free> book_;  // null once closed
    lxw_format* bold_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
    lxw_format* time_ = nullptr;
    lxw_format* currency_ = nullptr;
};

// Raises the program's write error for a libxlsxwriter error.
[[noreturn]] void raiseWorkbookError(lxw_error error);
// The same when `error` is not LXW_NO_ERROR.
inline void checkWorkbook(lxw_error error) {
    if (error != LXW_NO_ERROR) raiseWorkbookError(error);
}

}  // namespace output
