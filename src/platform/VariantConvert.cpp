#include "platform/VariantConvert.h"

#include <cmath>

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/OleAuto.h"

namespace platform {

namespace {

[[noreturn]] void castError(const Variant& v, const char* target) {
    // The kind names of the value text rules are not needed here: the engine
    // gives numbers, truth values and strings where the program expects them.
    throw EVariantTypeCastError(T("バリアント型変換はできません") + std::string(" (") + std::to_string(v.vt) + " -> " +
                                target + ")");
}

}  // namespace

std::int64_t variantToInt64(const Variant& value) {
    const Variant& v = derefArg(value);
    switch (v.vt) {
        case VT_I1: return v.i1;
        case VT_UI1: return v.ui1;
        case VT_I2: return v.i2;
        case VT_UI2: return v.ui2;
        case VT_I4: return v.i4;
        case VT_UI4: return v.ui4;
        case VT_I8: return v.i8;
        case VT_BOOL: return v.boolVal;
        case VT_R8:
            if (std::isfinite(v.r8) && std::nearbyint(v.r8) == v.r8 && std::fabs(v.r8) < 9.2e18) return static_cast<std::int64_t>(v.r8);
            break;
        default: break;
    }
    castError(v, "Int64");
}

bool variantToBool(const Variant& value) {
    const Variant& v = derefArg(value);
    if (v.vt == VT_BOOL) return v.boolVal != 0;
    return variantToInt64(v) != 0;
}

std::string variantToAnsi(const Variant& value) {
    const Variant& v = derefArg(value);
    if (v.vt == VT_BSTR) return wideToAnsi(v.bstr);
    castError(v, "String");
}

}  // namespace platform
