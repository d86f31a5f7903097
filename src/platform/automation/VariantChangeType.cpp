#include "platform/automation/VariantChangeType.h"

#include <new>

#include "platform/automation/Dispatch.h"
#include "platform/automation/HResult.h"
#include "platform/automation/OleNumberText.h"
#include "platform/text/RegionalSettings.h"

namespace platform {

namespace {

// An object's default value is its member 0.
constexpr DISPID kDefaultMember = 0;
// How deep default values of objects and references may nest.
constexpr int kMaxDepth = 16;

HRESULT checkKind(VARTYPE vt) {
    if ((vt & ~(VT_TYPEMASK | VT_ARRAY | VT_BYREF)) != 0) return DISP_E_BADVARTYPE;
    const VARTYPE base = vt & VT_TYPEMASK;
    if (base > VT_I8 || base == 15) return DISP_E_BADVARTYPE;
    if ((vt & (VT_ARRAY | VT_BYREF)) != 0 && base <= VT_NULL) return DISP_E_BADVARTYPE;
    if (vt == VT_VARIANT) return DISP_E_BADVARTYPE;
    return S_OK;
}

HRESULT textOf(const Variant& source, std::uint16_t flags, int depth, std::u16string& out);

std::u16string bytesAsText(const std::vector<std::uint8_t>& bytes) {
    std::u16string out(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return out;
}

HRESULT defaultValueText(const Variant& payload, std::uint16_t flags, int depth, std::u16string& out) {
    if ((flags & VARIANT_NOVALUEPROP) != 0 || !payload.object || depth >= kMaxDepth) return DISP_E_TYPEMISMATCH;
    Variant value;
    if (failed(payload.object->invoke(kDefaultMember, DISPATCH_PROPERTYGET, {}, &value, nullptr))) {
        return DISP_E_TYPEMISMATCH;
    }
    return textOf(value, flags, depth + 1, out);
}

// `kind` carries no VT_BYREF; `payload` holds that kind's payload.
HRESULT textOfKind(VARTYPE kind, const Variant& payload, std::uint16_t flags, int depth, std::u16string& out) {
    if ((kind & VT_ARRAY) != 0) {
        if ((kind & VT_TYPEMASK) != VT_UI1) return DISP_E_TYPEMISMATCH;
        if (!payload.array) return E_INVALIDARG;
        out = bytesAsText(payload.array->bytes);
        return S_OK;
    }
    switch (kind) {
        case VT_EMPTY: out.clear(); return S_OK;
        case VT_NULL:
        case VT_ERROR: return DISP_E_TYPEMISMATCH;
        case VT_I1: out = integerText(payload.i1); return S_OK;
        case VT_I2: out = integerText(payload.i2); return S_OK;
        case VT_I4: out = integerText(payload.i4); return S_OK;
        case VT_I8: out = integerText(payload.i8); return S_OK;
        case VT_UI1: out = unsignedText(payload.ui1); return S_OK;
        case VT_UI2: out = unsignedText(payload.ui2); return S_OK;
        case VT_UI4: out = unsignedText(payload.ui4); return S_OK;
        case VT_R4: out = realText(payload.r4, 7, regionalDecimalPoint()); return S_OK;
        case VT_R8: out = realText(payload.r8, 15, regionalDecimalPoint()); return S_OK;
        case VT_CY: return VarBstrFromCy(payload.cy, LOCALE_USER_DEFAULT, 0, out);
        case VT_DATE: return VarBstrFromDate(payload.date, LOCALE_USER_DEFAULT, 0, out);
        case VT_BSTR: out = payload.bstr; return S_OK;
        case VT_BOOL:
            if ((flags & VARIANT_ALPHABOOL) != 0) return VarBstrFromBool(payload.boolVal, LOCALE_USER_DEFAULT, 0, out);
            out = integerText(payload.boolVal);
            return S_OK;
        case VT_DECIMAL: return decimalText(payload.decVal, regionalDecimalPoint(), out);
        case VT_DISPATCH:
        case VT_UNKNOWN: return defaultValueText(payload, flags, depth, out);
        default: return DISP_E_BADVARTYPE;
    }
}

HRESULT textOf(const Variant& source, std::uint16_t flags, int depth, std::u16string& out) {
    const HRESULT kindCheck = checkKind(source.vt);
    if (failed(kindCheck)) return kindCheck;
    if ((source.vt & VT_BYREF) == 0) return textOfKind(source.vt, source, flags, depth, out);
    if (source.ref == nullptr) return E_POINTER;
    const VARTYPE kind = source.vt & ~VT_BYREF;
    if (kind != VT_VARIANT) return textOfKind(kind, *source.ref, flags, depth, out);
    if (depth >= kMaxDepth) return DISP_E_TYPEMISMATCH;
    return textOf(*source.ref, flags, depth + 1, out);
}

}  // namespace

HRESULT VariantChangeTypeEx(Variant& target, const Variant& source, LCID lcid, std::uint16_t flags, VARTYPE kind) {
    if (lcid != LOCALE_USER_DEFAULT) return E_INVALIDARG;
    if (kind != VT_BSTR) return E_NOTIMPL;
    try {
        std::u16string text;
        const HRESULT result = textOf(source, flags, 0, text);
        if (failed(result)) return result;
        target = Variant::fromString(std::move(text));
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform
