#include "output/tables/TablesLibraries.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "platform/errors/Exception.h"
#include "platform/text/CodePage.h"
#include "platform/text/MessageFormat.h"

namespace output {

namespace {

// Opens a library, bound at once (nothing of it is looked up later), kept to
// this program; nothing when an earlier step failed.
void* open(const char* library, std::string& failure) {
    if (!failure.empty()) return nullptr;
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) failure = dlerror();
    return handle;
}

template <typename Function>
void find(void* library, const char* name, Function& function, std::string& failure) {
    if (library == nullptr || !failure.empty()) return;
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (function == nullptr) failure = name + std::string(": ") + dlerror();
}

// What failed, as the write error of the file being written.
void raiseIfFailed(const std::string& failure, const char* what) {
    if (failure.empty()) return;
    throw platform::EWriteError(platform::formatMessage(platform::T(what), {failure}));
}

}  // namespace

const SqliteLibrary& sqliteLibrary() {
    static SqliteLibrary functions{};
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        void* sqlite = open(TABULON_SQLITE_LIBRARY, failure);
#define TABULON_FIND(name) find(sqlite, #name, functions.name, failure);
        TABULON_SQLITE_FUNCTIONS(TABULON_FIND)
#undef TABULON_FIND
    });
    raiseIfFailed(failure, "SQLite のデータベースを書き込めません。%s");
    return functions;
}

const WorkbookLibraries& workbookLibraries() {
    static WorkbookLibraries functions{};
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] {
        void* xlsxwriter = open(TABULON_XLSXWRITER_LIBRARY, failure);
        void* minizip = open(TABULON_MINIZIP_LIBRARY, failure);
#define TABULON_FIND_XLSXWRITER(name) find(xlsxwriter, #name, functions.name, failure);
#define TABULON_FIND_MINIZIP(name) find(minizip, #name, functions.name, failure);
        TABULON_WORKBOOK_FUNCTIONS(TABULON_FIND_XLSXWRITER)
        TABULON_UNZIP_FUNCTIONS(TABULON_FIND_MINIZIP)
#undef TABULON_FIND_XLSXWRITER
#undef TABULON_FIND_MINIZIP
    });
    raiseIfFailed(failure, "Excel のブックを書き込めません。%s");
    return functions;
}

}  // namespace output
