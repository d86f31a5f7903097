#include "db/ValueText.h"

#include <string_view>

#include "db/ConversionError.h"
#include "db/NumberFormat.h"
#include "db/VariantKindName.h"
#include "platform/CodePage.h"
#include "platform/DecimalSeparator.h"
#include "platform/HResult.h"

namespace db {

namespace {

using namespace platform;

ValueTextConversions g_conversions;

std::string upToFirstNul(std::u16string_view text) { return wideToAnsi(text.substr(0, text.find(u'\0'))); }

std::string generalNumberText(double value) {
    std::string text;
    appendGeneralNumber(text, value, decimalSeparator());
    return text;
}

template <typename T>
std::string integerText(T value) {
    std::string text;
    appendInteger(text, value);
    return text;
}

// The platform's text of a currency, date or Boolean value.
std::string currencyText(std::int64_t count) {
    std::u16string text;
    const HRESULT result = g_conversions.varBstrFromCy(count, LOCALE_USER_DEFAULT, 0, text);
    if (failed(result)) raiseConversionError(result, variantKindName(VT_CY), "OleStr");
    return wideToAnsi(text);
}

std::string dateText(double value) {
    std::u16string text;
    const HRESULT result = g_conversions.varBstrFromDate(value, LOCALE_USER_DEFAULT, 0, text);
    if (failed(result)) raiseConversionError(result, variantKindName(VT_DATE), "OleStr");
    return wideToAnsi(text);
}

std::string booleanText(std::int16_t value) {
    std::u16string text;
    const HRESULT result = g_conversions.varBstrFromBool(value, LOCALE_USER_DEFAULT, 0, text);
    if (failed(result)) raiseConversionError(result, variantKindName(VT_BOOL), "OleStr");
    return wideToAnsi(text);
}

// Every kind without a rule of its own: the platform's coercion to a string,
// taken up to its first NUL.
std::string coercedText(const Variant& value) {
    Variant target;
    const HRESULT result = g_conversions.variantChangeTypeEx(target, value, LOCALE_USER_DEFAULT, 0, VT_BSTR);
    if (failed(result)) raiseConversionError(result, variantKindName(value.vt), "String");
    return upToFirstNul(target.bstr);
}

// The rules of the numeric, currency, date and Boolean kinds, which apply to
// a value by reference too. False when `kind` has none of them.
bool numericKindText(VARTYPE kind, const Variant& payload, std::string& out) {
    switch (kind) {
        case VT_I2: out = integerText(payload.i2); return true;
        case VT_I4: out = integerText(payload.i4); return true;
        case VT_I1: out = integerText(payload.i1); return true;
        case VT_UI1: out = integerText(payload.ui1); return true;
        case VT_UI2: out = integerText(payload.ui2); return true;
        case VT_UI4: out = integerText(payload.ui4); return true;
        case VT_I8: out = integerText(payload.i8); return true;
        case VT_R4: out = generalNumberText(static_cast<double>(payload.r4)); return true;
        case VT_R8: out = generalNumberText(payload.r8); return true;
        case VT_CY: out = currencyText(payload.cy); return true;
        case VT_DATE: out = dateText(payload.date); return true;
        case VT_BOOL: out = booleanText(payload.boolVal); return true;
        default: return false;
    }
}

}  // namespace

std::string fieldValueToCellText(const Variant& value) {
    const Variant* v = &value;
    while (v->vt == (VT_BYREF | VT_VARIANT) && v->ref != nullptr) v = v->ref;
    if (v->vt == VT_NULL) return std::string();
    return valueToText(*v);
}

std::string valueToText(const Variant& value) {
    const Variant* v = &value;
    for (;;) {
        switch (v->vt) {
            case VT_EMPTY: return std::string();
            case VT_NULL: raiseConversionError(DISP_E_TYPEMISMATCH, variantKindName(VT_NULL), "String");
            case VT_BSTR: return wideToAnsi(v->bstr);
            case VT_BYREF | VT_BSTR:
                if (v->ref == nullptr) return coercedText(*v);
                return upToFirstNul(v->ref->bstr);
            case VT_VARIANT:
            case VT_BYREF | VT_VARIANT:
                if (v->ref == nullptr) return coercedText(*v);
                v = v->ref;
                continue;
            default: break;
        }
        std::string text;
        if ((v->vt & VT_BYREF) == 0) {
            if (numericKindText(v->vt, *v, text)) return text;
        } else if (v->ref != nullptr) {
            if (numericKindText(v->vt & ~VT_BYREF, *v->ref, text)) return text;
        }
        return coercedText(*v);
    }
}

ValueTextConversions& conversionsForTesting() { return g_conversions; }

void resetConversionsForTesting() { g_conversions = ValueTextConversions(); }

}  // namespace db
