#include "jet/Engine.h"

#include <cerrno>
#include <unistd.h>

#include "jet/AutomationObject.h"
#include "jet/ReaderProcess.h"
#include "platform/HResult.h"
#include "jet/Database.h"

namespace jet {

namespace {

using platform::Variant;

// The engine opens every database read-only and shared: it never writes to
// the file or beside it, whatever the caller asks for.
class Engine : public AutomationObject {
public:
    Engine() : AutomationObject(kMembers) {}

protected:
    Variant call(platform::DISPID, const Arguments& args) override {
        // OpenDatabase(Name, [Options], [ReadOnly], [Connect])
        args.expectCount(1, 4);
        return openDatabase(std::u16string(args.text(0)));
    }

private:
    enum : platform::DISPID { kOpenDatabase = 1 };
    static constexpr Member kMembers[] = {{"OpenDatabase", kOpenDatabase}};
};

// The engine reads through its reader program: without it there is no
// engine, as there is none when a server's program is missing.
void checkReaderProgram() {
    if (reading() != Reading::Isolated) return;
    const std::string program = readerProgram();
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
