#pragma once
// The caller's side of automation: members called late-bound by name, and
// every failure turned into an error with the message the program shows.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"

namespace platform {

// Creates the object registered under progId. A failure is raised with its
// message put into "%s, ProgID: \"%s\"".
Variant createOleObject(const std::string& progId);

// A plain read (no arguments) is invoked as method-or-property-get, an
// indexed read (with arguments) as property-get.
Variant oleGet(const Variant& object, std::string_view member, const std::vector<Variant>& args = {});
// The same into `result`, which the caller may keep from call to call: a
// value of the kind it held before reuses its storage (a string's buffer).
// The member sees an empty value, as with oleGet.
void oleGetInto(const Variant& object, std::string_view member, const std::vector<Variant>& args, Variant& result);
// A method with a result.
Variant oleCall(const Variant& object, std::string_view member, const std::vector<Variant>& args = {});
// A method whose result is not wanted.
void oleProc(const Variant& object, std::string_view member, const std::vector<Variant>& args = {});

// Arguments as the program passes them: strings by reference (the string is
// converted from the code page and held by the returned argument list),
// Booleans as automation Booleans, integers as 32-bit signed.
class OleArgs {
public:
    OleArgs& str(const std::string& ansi);
    OleArgs& boolean(bool value);
    OleArgs& int32(std::int32_t value);
    const std::vector<Variant>& list() const { return args_; }
    operator const std::vector<Variant>&() const { return args_; }

private:
    std::vector<std::unique_ptr<Variant>> held_;
    std::vector<Variant> args_;
};

// The message for a failure code (with the exception's description for
// DISP_E_EXCEPTION): the description or the system's text, trimmed, else
// "OLE エラー %.8X".
std::string oleErrorMessage(HRESULT code, const ExcepInfo* excep);

// What a callee gets for an argument passed by reference.
inline const Variant& derefArg(const Variant& arg) {
    const Variant* v = &arg;
    while ((v->vt & VT_BYREF) && v->ref != nullptr) v = v->ref;
    return *v;
}

}  // namespace platform
