#pragma once
// The base of the engine's objects: members found by name without regard to
// case, the engine's failures reported as DISP_E_EXCEPTION with their
// description, wrong calls with the automation layer's codes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "jet/Messages.h"
#include "platform/automation/Dispatch.h"
#include "platform/automation/OleAuto.h"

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
    const platform::Variant& operator[](std::size_t i) const { return platform::derefArg(args_[i]); }
    // Fails with DISP_E_BADPARAMCOUNT unless there are min to max arguments.
    void expectCount(std::size_t min, std::size_t max) const {
        if (args_.size() < min || args_.size() > max) throw CallFailure{platform::DISP_E_BADPARAMCOUNT};
    }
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

// A member of an engine object: its name and its number.
struct Member {
    const char* name;
    platform::DISPID id;
};

// The members of one class of engine object, built once per class. Members
// are named with ASCII letters only (at most 16); a name is found by its hash,
// its letters compared without regard to case, so a name with any other
// character is no member's.
class MemberTable {
public:
    explicit MemberTable(std::span<const Member> members);
    std::optional<platform::DISPID> find(std::string_view name) const;
    bool has(platform::DISPID id) const;

private:
    static constexpr std::size_t kLongest = 16;
    static constexpr std::size_t kSlots = 32;
    // A name of up to 16 bytes in two words, letters in lower case.
    struct Key {
        std::uint64_t words[2] = {0, 0};
        std::size_t size = 0;  // 0: a free slot
        bool operator==(const Key&) const = default;
    };
    static Key keyOf(std::string_view name);
    static std::size_t slotOf(const Key& key);

    struct Slot {
        Key key;
        platform::DISPID id = 0;
    };
    std::array<Slot, kSlots> slots_{};
    std::vector<platform::DISPID> ids_;
    std::uint64_t smallIds_ = 0;  // bit n: a member numbered n (0 to 63)
};

// The table of a class's member array, made on first use.
template <const auto& Members>
const MemberTable& memberTable() {
    static const MemberTable table(Members);
    return table;
}

class AutomationObject : public platform::IDispatch {
public:
    using Member = jet::Member;

    platform::HRESULT getIDsOfNames(std::string_view name, platform::DISPID& id) final;
    platform::HRESULT invoke(platform::DISPID id, std::uint16_t flags, const std::vector<platform::Variant>& args,
                             platform::Variant* result, platform::ExcepInfo* excep) final;

protected:
    explicit AutomationObject(const MemberTable& members) : members_(members) {}

    // Performs member `id`. Throws EngineFailure or CallFailure.
    virtual platform::Variant call(platform::DISPID id, const Arguments& args) = 0;
    // The same, with the result put straight into the caller's `result` (an
    // empty value); objects whose members are called for every record
    // answer here without a value in between.
    virtual void callInto(platform::DISPID id, const Arguments& args, platform::Variant& result) {
        result = call(id, args);
    }

private:
    const MemberTable& members_;
    // The name asked for last, its bytes in two words, and its member: a
    // caller asks one object for the same member again and again (a record
    // set for Fields and a field for Value, at every record), and the same
    // bytes are the same member.
    struct LastName {
        std::uint64_t words[2] = {0, 0};
        std::size_t size = 0;  // 0: none yet
        platform::DISPID id = 0;
    };
    LastName last_;
};

}  // namespace jet
