#pragma once
// An automation object for tests whose members are functions given by the
// test: each member gets the arguments and the invoke flags and returns a
// value or throws a Fault to fail with a code.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/automation/Dispatch.h"

namespace testsupport {

struct Fault {
    platform::HRESULT code;
    std::u16string description;  // for DISP_E_EXCEPTION
    platform::HRESULT scode = 0;
};

class ScriptedDispatch : public platform::IDispatch {
public:
    using Member = std::function<platform::Variant(const std::vector<platform::Variant>& args, std::uint16_t flags)>;

    ScriptedDispatch& on(const std::string& name, Member member);
    // A member that always returns the same value.
    ScriptedDispatch& value(const std::string& name, platform::Variant v);

    // Every call made, as "Name" or "Name(argc)".
    std::vector<std::string> calls;

    platform::HRESULT getIDsOfNames(std::string_view name, platform::DISPID& id) override;
    platform::HRESULT invoke(platform::DISPID id, std::uint16_t flags, const std::vector<platform::Variant>& args,
                             platform::Variant* result, platform::ExcepInfo* excep) override;

private:
    std::vector<std::pair<std::string, Member>> members_;
};

inline platform::Variant dispatchValue(std::shared_ptr<ScriptedDispatch> d) {
    return platform::Variant::fromDispatch(std::move(d));
}

}  // namespace testsupport
