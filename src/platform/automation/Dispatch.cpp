#include "platform/automation/Dispatch.h"

#include <map>

namespace platform {

namespace {
int g_apartmentDepth = 0;

std::map<std::string, ClassFactory>& registry() {
    static std::map<std::string, ClassFactory> r;
    return r;
}
}  // namespace

HRESULT coInitialize() {
    return g_apartmentDepth++ == 0 ? S_OK : S_FALSE;
}

void coUninitialize() {
    if (g_apartmentDepth > 0) --g_apartmentDepth;
}

bool apartmentEntered() { return g_apartmentDepth > 0; }

void registerClass(const std::string& progId, ClassFactory factory) {
    registry()[progId] = std::move(factory);
}

void unregisterClass(const std::string& progId) { registry().erase(progId); }

HRESULT createInstance(const std::string& progId, std::shared_ptr<IDispatch>& out) {
    out.reset();
    if (!apartmentEntered()) return CO_E_NOTINITIALIZED;
    if (progId.empty()) return CO_E_CLASSSTRING;
    auto it = registry().find(progId);
    if (it == registry().end()) return REGDB_E_CLASSNOTREG;
    try {
        out = it->second();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const CreationFailure& failure) {
        return failed(failure.code) ? failure.code : E_FAIL;
    }
    return out ? S_OK : E_FAIL;
}

}  // namespace platform
