#include "support/ScriptedDispatch.h"

#include <strings.h>

namespace testsupport {

using namespace platform;

ScriptedDispatch& ScriptedDispatch::on(const std::string& name, Member member) {
    members_.emplace_back(name, std::move(member));
    return *this;
}

ScriptedDispatch& ScriptedDispatch::value(const std::string& name, Variant v) {
    return on(name, [v](const std::vector<Variant>&, std::uint16_t) { return v; });
}

HRESULT ScriptedDispatch::getIDsOfNames(std::string_view name, DISPID& id) {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (members_[i].first.size() == name.size() &&
            strncasecmp(members_[i].first.c_str(), name.data(), name.size()) == 0) {
            id = static_cast<DISPID>(i);
            return S_OK;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT ScriptedDispatch::invoke(DISPID id, std::uint16_t flags, const std::vector<Variant>& args, Variant* result,
                                 ExcepInfo* excep) {
    if (id < 0 || static_cast<std::size_t>(id) >= members_.size()) return DISP_E_MEMBERNOTFOUND;
    auto& [name, member] = members_[static_cast<std::size_t>(id)];
    calls.push_back(args.empty() ? name : name + "(" + std::to_string(args.size()) + ")");
    try {
        Variant v = member(args, flags);
        if (result != nullptr) *result = std::move(v);
        return S_OK;
    } catch (const Fault& f) {
        if (excep != nullptr) {
            excep->description = f.description;
            excep->scode = f.scode;
        }
        return f.code;
    }
}

}  // namespace testsupport
