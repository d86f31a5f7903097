#include "jet/AutomationObject.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <stdexcept>

#include "platform/automation/OleAuto.h"

namespace jet {

using platform::HRESULT;
using platform::Variant;

std::u16string_view Arguments::text(std::size_t i) const {
    const Variant& v = (*this)[i];
    if (v.vt != platform::VT_BSTR) throw CallFailure{platform::DISP_E_TYPEMISMATCH};
    return v.bstr;
}

std::int64_t Arguments::integer(std::size_t i) const {
    if (auto value = integerValue((*this)[i])) return *value;
    throw CallFailure{platform::DISP_E_TYPEMISMATCH};
}

bool Arguments::given(std::size_t i) const {
    if (i >= args_.size()) return false;
    const Variant& v = (*this)[i];
    return !(v.vt == platform::VT_ERROR && v.scode == platform::DISP_E_PARAMNOTFOUND) && v.vt != platform::VT_EMPTY;
}

std::optional<std::int64_t> integerValue(const Variant& v) {
    switch (v.vt) {
    case platform::VT_I1: return v.i1;
    case platform::VT_UI1: return v.ui1;
    case platform::VT_I2: return v.i2;
    case platform::VT_UI2: return v.ui2;
    case platform::VT_I4: return v.i4;
    case platform::VT_UI4: return v.ui4;
    case platform::VT_I8: return v.i8;
    default: return std::nullopt;
    }
}

namespace {

std::uint64_t load32(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

std::uint64_t load64(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

}  // namespace

// Setting bit 5 of an ASCII letter gives its lower case; for the bytes of a
// name compared with a member's lower-case letters, a byte matches a letter
// only when it is that letter in either case. The name's first byte is the
// low byte of the first word; the bytes are read a word at a time, the
// words of a name shorter than a word from two overlapping reads.
inline MemberTable::Key MemberTable::keyOf(std::string_view name) {
    static_assert(std::endian::native == std::endian::little);
    Key key;
    const std::size_t size = name.size();
    const char* p = name.data();
    if (size == 0 || size > kLongest) return key;
    if (size >= 8) {
        key.words[0] = load64(p);
        if (size > 8) key.words[1] = load64(p + size - 8) >> (8 * (16 - size));
    } else if (size >= 4) {
        key.words[0] = load32(p) | (load32(p + size - 4) << (8 * (size - 4)));
    } else {
        for (std::size_t i = 0; i < size; ++i)
            key.words[0] |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    }
    // Bit 5 set in each byte of the name, none in the padding.
    constexpr std::uint64_t kAll = 0x2020202020202020u;
    const auto bitsFor = [](std::size_t bytes) { return bytes >= 8 ? kAll : kAll >> (8 * (8 - bytes)); };
    key.words[0] |= bitsFor(size);
    if (size > 8) key.words[1] |= bitsFor(size - 8);
    key.size = size;
    return key;
}

inline std::size_t MemberTable::slotOf(const Key& key) {
    const std::uint64_t mixed = (key.words[0] ^ (key.words[1] * 31) ^ key.size) * 0x9E3779B97F4A7C15u;
    return static_cast<std::size_t>(mixed >> 59);  // 5 bits: one of 32 slots
}

MemberTable::MemberTable(std::span<const Member> members) {
    static_assert(kSlots == 32);
    if (members.size() > kSlots / 2) throw std::logic_error("too many members for the member table");
    for (const Member& member : members) {
        const std::string_view name(member.name);
        if (name.empty() || name.size() > kLongest ||
            !std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }))
            throw std::logic_error("a member name of other than 1 to 16 ASCII letters");
        const Key key = keyOf(name);
        std::size_t at = slotOf(key);
        while (slots_[at].key.size != 0) at = (at + 1) % kSlots;
        slots_[at] = Slot{key, member.id};
        ids_.push_back(member.id);
        if (member.id >= 0 && member.id < 64) smallIds_ |= std::uint64_t(1) << member.id;
    }
}

std::optional<platform::DISPID> MemberTable::find(std::string_view name) const {
    if (name.empty() || name.size() > kLongest) return std::nullopt;
    const Key key = keyOf(name);
    for (std::size_t at = slotOf(key); slots_[at].key.size != 0; at = (at + 1) % kSlots)
        if (slots_[at].key == key) return slots_[at].id;
    return std::nullopt;
}

bool MemberTable::has(platform::DISPID id) const {
    if (id >= 0 && id < 64) return (smallIds_ >> id) & 1;
    for (platform::DISPID known : ids_)
        if (known == id) return true;
    return false;
}

namespace {

// The bytes of a name of 1 to 16 bytes in two words, read as they are (two
// names of the same size are the same bytes exactly when their words are).
void nameWords(std::string_view name, std::uint64_t (&words)[2]) {
    const std::size_t size = name.size();
    const char* p = name.data();
    if (size >= 8) {
        words[0] = load64(p);
        words[1] = load64(p + size - 8);
    } else if (size >= 4) {
        words[0] = load32(p);
        words[1] = load32(p + size - 4);
    } else {
        words[0] = 0;
        for (std::size_t i = 0; i < size; ++i) words[0] |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        words[1] = 0;
    }
}

}  // namespace

HRESULT AutomationObject::getIDsOfNames(std::string_view name, platform::DISPID& id) {
    constexpr std::size_t kLongestKept = 16;
    std::uint64_t words[2];
    const bool keepable = !name.empty() && name.size() <= kLongestKept;
    if (keepable) {
        nameWords(name, words);
        if (name.size() == last_.size && words[0] == last_.words[0] && words[1] == last_.words[1]) {
            id = last_.id;
            return platform::S_OK;
        }
    }
    const std::optional<platform::DISPID> found = members_.find(name);
    if (!found) return platform::DISP_E_UNKNOWNNAME;
    id = *found;
    if (keepable) last_ = {{words[0], words[1]}, name.size(), id};
    return platform::S_OK;
}

HRESULT AutomationObject::invoke(platform::DISPID id, std::uint16_t flags, const std::vector<Variant>& args,
                                 Variant* result, platform::ExcepInfo* excep) {
    if (!members_.has(id) || (flags & (platform::DISPATCH_METHOD | platform::DISPATCH_PROPERTYGET)) == 0)
        return platform::DISP_E_MEMBERNOTFOUND;
    try {
        if (result != nullptr) {
            callInto(id, Arguments(args), *result);
        } else {
            call(id, Arguments(args));
        }
        return platform::S_OK;
    } catch (const EngineFailure& failure) {
        if (excep != nullptr) {
            excep->description = failure.description;
            excep->scode = failure.scode;
        }
        return platform::DISP_E_EXCEPTION;
    } catch (const CallFailure& failure) {
        return failure.code;
    } catch (const std::bad_alloc&) {
        return platform::E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return platform::E_UNEXPECTED;  // never thrown through the interface
    }
}

}  // namespace jet
