/*
 * Opens the two libraries once and fills a table of function pointers, one for each name in the
 * header's macro lists. The steps share one failure text: the first failure sets it, the steps
 * after it do nothing, and workbookLibraries raises it instead of returning the table.
 */
#include "output/WorkbookLibraries.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/errors/Exception.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace output {

namespace {

// Bound at once (nothing of them is looked up later), kept to this program.
void* open(const char* library, std::string& failure) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) failure = dlerror();
    return handle;
}

template <typename Function>
void find(void* library, const char* name, Function& function, std::string& failure) {
    // Keeps the first failure, which would otherwise be overwritten by the lookups that follow it.
    if (library == nullptr || !failure.empty()) return;
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) failure = name + std::string(": ") + dlerror();
}

}  // namespace

const WorkbookLibraries& workbookLibraries() {
    static WorkbookLibraries functions{};
    static std::string failure;
    static std::once_flag once;
    // A failed load is recorded rather than thrown in here, so call_once counts as done: loading
    // is not tried again, and each later call raises the same error.
    std::call_once(once, [] {
        void* xlsxwriter = open(TABULON_XLSXWRITER_LIBRARY, failure);
        void* minizip = failure.empty() ? open(TABULON_MINIZIP_LIBRARY, failure) : nullptr;
        auto inXlsxwriter = [&](const char* name, auto& function) { find(xlsxwriter, name, function, failure); };
        auto inMinizip = [&](const char* name, auto& function) { find(minizip, name, function, failure); };
// The name serves twice: as text for dlsym and as the member that receives the pointer.
#define TABULON_FIND_XLSXWRITER(name) inXlsxwriter(#name, functions.name);
#define TABULON_FIND_MINIZIP(name) inMinizip(#name, functions.name);
        TABULON_WORKBOOK_FUNCTIONS(TABULON_FIND_XLSXWRITER)
        TABULON_UNZIP_FUNCTIONS(TABULON_FIND_MINIZIP)
#undef TABULON_FIND_XLSXWRITER
#undef TABULON_FIND_MINIZIP
    });
    if (!failure.empty())
        throw platform::EWriteError(
            platform::formatMessage(platform::T("Excel のブックを書き込めません。%s"), {failure}));
    return functions;
}

}  // namespace output
