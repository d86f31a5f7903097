#include "jet/Engine.h"

#include "jet/AutomationObject.h"
#include "jet/Database.h"

namespace jet {

namespace {

using platform::Variant;

// The engine opens every database read-only and shared: it never writes to
// the file or beside it, whatever the caller asks for.
class Engine : public AutomationObject {
public:
    Engine() : AutomationObject(memberTable<kMembers>()) {}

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

}  // namespace

void registerEngine() {
    platform::registerClass(kEngineProgId, [] { return std::make_shared<Engine>(); });
}

}  // namespace jet
