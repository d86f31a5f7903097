#pragma once
// The base of the engine's objects: members found by name without regard to
// case, the engine's failures reported as DISP_E_EXCEPTION with their
// description, wrong calls with the automation layer's codes.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jet/Messages.h"
#include "platform/Dispatch.h"

namespace jet {

// A call the member cannot take (wrong number or kind of arguments).
struct CallFailure {
    platform::HRESULT code;
};

// A member's arguments, each seen through any reference it is passed by.
class Arguments {
public:
    explicit Arguments(const std::vector<platform::Variant>& args) : args_(args) {}
    std::size_t size() const { return args_.size(); }
    const platform::Variant& operator[](std::size_t i) const;
    // Fails with DISP_E_BADPARAMCOUNT unless there are min to max arguments.
    void expectCount(std::size_t min, std::size_t max) const;
    // A string argument; DISP_E_TYPEMISMATCH otherwise.
    std::u16string_view text(std::size_t i) const;
    // An integer argument; DISP_E_TYPEMISMATCH otherwise.
    std::int64_t integer(std::size_t i) const;
    // Whether argument i is given (not left out by the caller).
    bool given(std::size_t i) const;

private:
    const std::vector<platform::Variant>& args_;
};

// An integer kind's value, or nothing for other kinds.
std::optional<std::int64_t> integerValue(const platform::Variant& v);

class AutomationObject : public platform::IDispatch {
public:
    struct Member {
        const char* name;
        platform::DISPID id;
    };

    platform::HRESULT getIDsOfNames(const std::string& name, platform::DISPID& id) final;
    platform::HRESULT invoke(platform::DISPID id, std::uint16_t flags, const std::vector<platform::Variant>& args,
                             platform::Variant* result, platform::ExcepInfo* excep) final;

protected:
    explicit AutomationObject(std::span<const Member> members) : members_(members) {}

    // Performs member `id`. Throws EngineFailure or CallFailure.
    virtual platform::Variant call(platform::DISPID id, const Arguments& args) = 0;

private:
    std::span<const Member> members_;
};

}  // namespace jet
