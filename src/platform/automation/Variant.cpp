#include "platform/automation/Variant.h"

#include <cstring>

namespace platform {

namespace {
void copyPayload(Variant& to, const Variant& from) {
    std::memcpy(static_cast<void*>(&to.decVal), static_cast<const void*>(&from.decVal), sizeof(Decimal));
}
}  // namespace

Variant::Variant(const Variant& o)
    : vt(o.vt), bstr(o.bstr), object(o.object), array(o.array), ref(o.ref) {
    copyPayload(*this, o);
}

Variant::Variant(Variant&& o) noexcept
    : vt(o.vt), bstr(std::move(o.bstr)), object(std::move(o.object)), array(std::move(o.array)), ref(o.ref) {
    copyPayload(*this, o);
}

Variant& Variant::operator=(Variant&& o) noexcept {
    if (this != &o) {
        vt = o.vt;
        copyPayload(*this, o);
        bstr = std::move(o.bstr);
        object = std::move(o.object);
        array = std::move(o.array);
        ref = o.ref;
    }
    return *this;
}

Variant Variant::fromBytes(std::vector<std::uint8_t> b) {
    Variant v;
    v.vt = VT_ARRAY | VT_UI1;
    v.array = std::make_shared<SafeArray>();
    v.array->bytes = std::move(b);
    return v;
}

}  // namespace platform
