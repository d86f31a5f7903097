#include "output/tables/XlsxWorkbook.h"

#include <cstdlib>

#include "platform/errors/Exception.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace output {

void raiseWorkbookError(lxw_error error) {
    throw platform::EWriteError(platform::formatMessage(platform::T("Excel のブックを書き込めません。%s"),
                                                        {workbookLibraries().lxw_strerror(error)}));
}

XlsxWorkbook::CNumbers::CNumbers() {
    locale_t current = ::duplocale(LC_GLOBAL_LOCALE);
    if (current == nullptr) return;
    c_ = ::newlocale(LC_NUMERIC_MASK, "C", current);
    if (c_ == nullptr) {
        ::freelocale(current);
        return;
    }
    before_ = ::uselocale(c_);
}

XlsxWorkbook::CNumbers::~CNumbers() {
    if (c_ == nullptr) return;
    ::uselocale(before_);
    ::freelocale(c_);
}

XlsxWorkbook::XlsxWorkbook(const std::string& path) {
    if (const char* tmpdir = std::getenv("TMPDIR"); tmpdir != nullptr && *tmpdir != '\0') tmpdir_ = tmpdir;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir_.empty() ? nullptr : tmpdir_.data();
    options.use_zip64 = LXW_FALSE;
    book_.reset(workbookLibraries().workbook_new_opt(path.c_str(), &options));
    if (!book_) raiseWorkbookError(LXW_ERROR_MEMORY_MALLOC_FAILED);
    bold_ = format(nullptr, true);
    date_ = format("yyyy-mm-dd");
    dateTime_ = format("yyyy-mm-dd hh:mm:ss");
    time_ = format("hh:mm:ss");
    currency_ = format("#,##0.00##");
}

lxw_format* XlsxWorkbook::format(const char* numberFormat, bool bold) {
    lxw_format* made = workbookLibraries().workbook_add_format(book_.get());
    if (made == nullptr) raiseWorkbookError(LXW_ERROR_MEMORY_MALLOC_FAILED);
    if (numberFormat != nullptr) workbookLibraries().format_set_num_format(made, numberFormat);
    if (bold) workbookLibraries().format_set_bold(made);
    return made;
}

lxw_worksheet* XlsxWorkbook::addSheet(const std::string& name) {
    lxw_worksheet* sheet = workbookLibraries().workbook_add_worksheet(book_.get(), name.c_str());
    // The name is valid: only a temporary file that cannot be made fails.
    if (sheet == nullptr) raiseWorkbookError(LXW_ERROR_CREATING_TMPFILE);
    return sheet;
}

void XlsxWorkbook::close() {
    // Closing frees the workbook, also when it fails.
    checkWorkbook(workbookLibraries().workbook_close(book_.release()));
}

}  // namespace output
