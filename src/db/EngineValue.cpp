/*
 * Reads integers and truth values out of variants, raising a conversion error for kinds that have
 * no such reading. engineBoolean decides a few kinds itself and leaves the rest to engineInteger,
 * whose errors name Integer as the target.
 */
#include "db/EngineValue.h"

#include <cmath>

#include "db/ConversionError.h"
#include "db/VariantKindName.h"
#include "platform/automation/HResult.h"
#include "platform/automation/OleAuto.h"

namespace db {

using namespace platform;

std::int64_t engineInteger(const Variant& value) {
    const Variant& v = derefArg(value);
    switch (v.vt) {
        case VT_I1: return v.i1;
        case VT_UI1: return v.ui1;
        case VT_I2: return v.i2;
        case VT_UI2: return v.ui2;
        case VT_I4: return v.i4;
        case VT_UI4: return v.ui4;
        case VT_I8: return v.i8;
        // An automation True is stored as -1, so it comes back as -1, not 1.
        case VT_BOOL: return v.boolVal;
        case VT_R8:
            // The bound lies just under 2^63 (about 9.22e18), so the cast cannot overflow; 3.0
            // gives 3, while 2.5, NaN and infinities go on to the error.
            if (std::isfinite(v.r8) && std::nearbyint(v.r8) == v.r8 && std::fabs(v.r8) < 9.2e18)
                return static_cast<std::int64_t>(v.r8);
            break;
        default: break;
    }
    raiseConversionError(DISP_E_TYPEMISMATCH, variantKindName(v.vt), "Integer");
}

bool engineBoolean(const Variant& value) {
    const Variant& v = derefArg(value);
    if (v.vt == VT_BOOL) return v.boolVal != 0;
    // Null and strings are refused here so that the error names Boolean as the target.
    if (v.vt == VT_NULL || v.vt == VT_BSTR) raiseConversionError(DISP_E_TYPEMISMATCH, variantKindName(v.vt), "Boolean");
    return engineInteger(v) != 0;
}

}  // namespace db
