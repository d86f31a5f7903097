#include "jet/Engine.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "jet/AutomationObject.h"
#include "readerclient/ReaderChoice.h"
#include "readerclient/ReaderProcess.h"
#include "platform/automation/HResult.h"
#include "jet/Database.h"

namespace jet {

namespace {

using platform::Variant;

// The database password of a connection text such as ";PWD=secret": the
// text after "PWD=" (in any case, at the start or after a ";") up to the
// end, so that a password may hold any character; empty without one.
std::u16string passwordOf(std::u16string_view connect) {
    for (std::size_t at = 0; at + 4 <= connect.size(); ++at) {
        if (at > 0 && connect[at - 1] != u';') continue;
        const std::u16string_view key = connect.substr(at, 4);
        auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
        if (upper(key[0]) == u'P' && upper(key[1]) == u'W' && upper(key[2]) == u'D' && key[3] == u'=')
            return std::u16string(connect.substr(at + 4));
    }
    return {};
}

// The engine opens every database read-only and shared: it never writes to
// the file or beside it, whatever the caller asks for.
class Engine : public AutomationObject {
public:
    Engine() : AutomationObject(memberTable<kMembers>()) {}

protected:
    Variant call(platform::DISPID, const Arguments& args) override {
        // OpenDatabase(Name, [Options], [ReadOnly], [Connect])
        args.expectCount(1, 4);
        const std::u16string password = args.given(3) ? passwordOf(args.text(3)) : std::u16string();
        return openDatabase(std::u16string(args.text(0)), password);
    }

private:
    enum : platform::DISPID { kOpenDatabase = 1 };
    static constexpr Member kMembers[] = {{"OpenDatabase", kOpenDatabase}};
};

// The engine reads through its reader program: without it there is no
// engine, as there is none when a server's program is missing.
void checkReaderProgram() {
    if (readerclient::readerOpener() != nullptr) return;
    const std::string program = readerclient::readerProgram();
    if (access(program.c_str(), X_OK) == 0) return;
    throw platform::CreationFailure{errno == ENOENT || errno == ENOTDIR ? platform::HRESULT_FILE_NOT_FOUND
                                                                        : platform::CO_E_SERVER_EXEC_FAILURE};
}

}  // namespace

void registerEngine() {
    platform::registerClass(kEngineProgId, [] {
        checkReaderProgram();
        return std::make_shared<Engine>();
    });
}

}  // namespace jet
