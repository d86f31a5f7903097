#include "platform/automation/OleAuto.h"

#include <cstdio>

#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"
#include "platform/automation/SysMessage.h"

namespace platform {

namespace {

// Trailing spaces, control characters and full stops are not part of a
// description the program shows.
std::string trimDescription(std::string text) { return trimSystemText(std::move(text)); }

[[noreturn]] [[gnu::noinline, gnu::cold]] void raiseCallFailure(HRESULT code, const ExcepInfo& excep) {
    std::string message = oleErrorMessage(code, &excep);
    if (code == DISP_E_EXCEPTION) throw EOleException(message, excep.scode);
    throw EOleSysError(message);
}

[[noreturn]] [[gnu::noinline, gnu::cold]] void raiseNotAnObject() {
    throw EVariantError(T("バリアントに対する演算が正しくありません"));
}

[[noreturn]] [[gnu::noinline, gnu::cold]] void raiseUnknownMember(std::string_view member) {
    char buffer[512];
    const std::string name(member);
    std::snprintf(buffer, sizeof buffer, T("メソッド '%s' はオートメーション オブジェクトでサポートしていません").c_str(),
                  name.c_str());
    throw EOleError(buffer);
}

// Calls the member; `result` (an empty value) takes its result, or none
// is asked for when it is null. The failures are raised out of line, so
// that the call itself stays short.
void invokeMember(const Variant& object, std::string_view member, std::uint16_t flags, const std::vector<Variant>& args,
                  Variant* result) {
    const Variant& target = derefArg(object);
    if (target.vt != VT_DISPATCH || !target.object) raiseNotAnObject();
    IDispatch& dispatch = *target.object;
    DISPID id = 0;
    if (failed(dispatch.getIDsOfNames(member, id))) raiseUnknownMember(member);
    ExcepInfo excep;
    HRESULT code = dispatch.invoke(id, flags, args, result, &excep);
    if (failed(code)) raiseCallFailure(code, excep);
}

std::uint16_t getFlags(const std::vector<Variant>& args) {
    return args.empty() ? (DISPATCH_METHOD | DISPATCH_PROPERTYGET) : DISPATCH_PROPERTYGET;
}

}  // namespace

std::string oleErrorMessage(HRESULT code, const ExcepInfo* excep) {
    std::string message;
    if (code == DISP_E_EXCEPTION && excep != nullptr) {
        message = trimDescription(wideToAnsi(excep->description));
        if (message.empty() && excep->scode != 0) message = trimSystemText(systemMessage(excep->scode));
        if (message.empty() && excep->scode != 0) code = excep->scode;
    } else {
        message = trimSystemText(systemMessage(code));
    }
    if (message.empty()) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, T("OLE エラー %.8X").c_str(), static_cast<unsigned>(code));
        message = buffer;
    }
    return message;
}

Variant createOleObject(const std::string& progId) {
    std::shared_ptr<IDispatch> object;
    HRESULT code = createInstance(progId, object);
    if (failed(code)) {
        std::string message = oleErrorMessage(code, nullptr) + T(", ProgID: \"") + progId + "\"";
        throw EOleSysError(message);
    }
    return Variant::fromDispatch(std::move(object));
}

Variant oleGet(const Variant& object, std::string_view member, const std::vector<Variant>& args) {
    Variant result;
    invokeMember(object, member, getFlags(args), args, &result);
    return result;
}

void oleGetInto(const Variant& object, std::string_view member, const std::vector<Variant>& args, Variant& result) {
    // Empty to the member, its storage kept for the next value.
    result.vt = VT_EMPTY;
    invokeMember(object, member, getFlags(args), args, &result);
}

Variant oleCall(const Variant& object, std::string_view member, const std::vector<Variant>& args) {
    Variant result;
    invokeMember(object, member, DISPATCH_METHOD, args, &result);
    return result;
}

void oleProc(const Variant& object, std::string_view member, const std::vector<Variant>& args) {
    invokeMember(object, member, DISPATCH_METHOD, args, nullptr);
}

OleArgs& OleArgs::str(const std::string& ansi) {
    held_.push_back(std::make_unique<Variant>(Variant::fromString(ansiToWide(ansi))));
    args_.push_back(Variant::byRef(VT_BSTR, held_.back().get()));
    return *this;
}

OleArgs& OleArgs::boolean(bool value) {
    args_.push_back(Variant::fromBool(value));
    return *this;
}

OleArgs& OleArgs::int32(std::int32_t value) {
    args_.push_back(Variant::fromI4(value));
    return *this;
}

}  // namespace platform
