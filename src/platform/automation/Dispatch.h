#pragma once
// Automation objects: name lookup and invocation through a dispatch
// interface, a registry of classes by ProgID, and the apartment.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/HResult.h"
#include "platform/automation/Variant.h"

namespace platform {

using DISPID = std::int32_t;

constexpr std::uint16_t DISPATCH_METHOD = 1;
constexpr std::uint16_t DISPATCH_PROPERTYGET = 2;

// What an object reports with DISP_E_EXCEPTION.
struct ExcepInfo {
    std::u16string description;  // may be empty
    HRESULT scode = 0;           // the failure's own code
};

class IDispatch {
public:
    virtual ~IDispatch() = default;
    // Looks a member up by name (without regard to case); DISP_E_UNKNOWNNAME
    // when the object has no such member.
    virtual HRESULT getIDsOfNames(std::string_view name, DISPID& id) = 0;
    // Invokes a member. `args` are in the order the caller writes them.
    // `result` may be null when the caller wants none. On DISP_E_EXCEPTION
    // `excep` (when given) describes the failure.
    virtual HRESULT invoke(DISPID id, std::uint16_t flags, const std::vector<Variant>& args,
                           Variant* result, ExcepInfo* excep) = 0;
};

// The apartment of the user-interface thread. coInitialize returns S_OK, or
// S_FALSE when the thread had entered it already; coUninitialize leaves it.
HRESULT coInitialize();
void coUninitialize();
bool apartmentEntered();

// Registry of creatable classes. A factory that cannot make its object
// throws CreationFailure with the failure code.
struct CreationFailure {
    HRESULT code;
};
using ClassFactory = std::function<std::shared_ptr<IDispatch>()>;
void registerClass(const std::string& progId, ClassFactory factory);
void unregisterClass(const std::string& progId);

// Creates an object of the class registered under progId. Fails with
// CO_E_NOTINITIALIZED outside the apartment, REGDB_E_CLASSNOTREG (or
// CO_E_CLASSSTRING for an empty name) when nothing is registered, or the
// factory's failure (E_FAIL when it returns no object).
HRESULT createInstance(const std::string& progId, std::shared_ptr<IDispatch>& out);

}  // namespace platform
