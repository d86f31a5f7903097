#include "jet/AutomationObject.h"

#include <strings.h>

#include <new>

#include "platform/OleAuto.h"

namespace jet {

using platform::HRESULT;
using platform::Variant;

const Variant& Arguments::operator[](std::size_t i) const { return platform::derefArg(args_[i]); }

void Arguments::expectCount(std::size_t min, std::size_t max) const {
    if (args_.size() < min || args_.size() > max) throw CallFailure{platform::DISP_E_BADPARAMCOUNT};
}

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

HRESULT AutomationObject::getIDsOfNames(const std::string& name, platform::DISPID& id) {
    for (const Member& member : members_) {
        if (strcasecmp(member.name, name.c_str()) == 0) {
            id = member.id;
            return platform::S_OK;
        }
    }
    return platform::DISP_E_UNKNOWNNAME;
}

HRESULT AutomationObject::invoke(platform::DISPID id, std::uint16_t flags, const std::vector<Variant>& args,
                                 Variant* result, platform::ExcepInfo* excep) {
    bool known = false;
    for (const Member& member : members_) known = known || member.id == id;
    if (!known || (flags & (platform::DISPATCH_METHOD | platform::DISPATCH_PROPERTYGET)) == 0)
        return platform::DISP_E_MEMBERNOTFOUND;
    try {
        Variant value = call(id, Arguments(args));
        if (result != nullptr) *result = std::move(value);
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
