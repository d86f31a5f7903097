#include "db/ValueText.h"

#include <string_view>

#include "db/ConversionError.h"
#include "db/NumberFormat.h"
#include "db/VariantKindName.h"
#include "platform/text/CodePage.h"
#include "platform/text/DecimalSeparator.h"
#include "platform/automation/HResult.h"

namespace db {

namespace {

using namespace platform;

ValueTextConversions g_conversions;

void upToFirstNul(std::u16string_view text, std::string& out, TextForm form) {
    wideToText(text.substr(0, text.find(u'\0')), out, form);
}

// The platform's text of a value, kept by each thread from value to value
// so that its storage is reused.
std::u16string& platformText() {
    thread_local std::u16string text;
    text.clear();
    return text;
}

// The platform's text of a currency, date or Boolean value.
void currencyText(std::int64_t count, std::string& out, TextForm form) {
    std::u16string& text = platformText();
    const HRESULT result = g_conversions.varBstrFromCy(count, LOCALE_USER_DEFAULT, 0, text);
    if (failed(result)) raiseConversionError(result, variantKindName(VT_CY), "OleStr");
    wideToText(text, out, form);
}

void dateText(double value, std::string& out, TextForm form) {
    std::u16string& text = platformText();
    const HRESULT result = g_conversions.varBstrFromDate(value, LOCALE_USER_DEFAULT, 0, text);
    if (failed(result)) raiseConversionError(result, variantKindName(VT_DATE), "OleStr");
    wideToText(text, out, form);
}

void booleanText(std::int16_t value, std::string& out, TextForm form) {
    std::u16string& text = platformText();
    const HRESULT result = g_conversions.varBstrFromBool(value, LOCALE_USER_DEFAULT, 0, text);
    if (failed(result)) raiseConversionError(result, variantKindName(VT_BOOL), "OleStr");
    wideToText(text, out, form);
}

// Every kind without a rule of its own: the platform's coercion to a string,
// taken up to its first NUL.
void coercedText(const Variant& value, std::string& out, TextForm form) {
    Variant target;
    const HRESULT result = g_conversions.variantChangeTypeEx(target, value, LOCALE_USER_DEFAULT, 0, VT_BSTR);
    if (failed(result)) raiseConversionError(result, variantKindName(value.vt), "String");
    upToFirstNul(target.bstr, out, form);
}

// The general number form with the decimal separator, which is a byte of the
// code page: in UTF-8 the text is converted unless the separator is ASCII.
void generalNumberText(double value, std::string& out, TextForm form) {
    const char separator = decimalSeparator();
    out.clear();
    appendGeneralNumber(out, value, separator);
    if (form == TextForm::Utf8 && static_cast<unsigned char>(separator) >= 0x80) out = ansiToText(out, form);
}

// The rules of the numeric, currency, date and Boolean kinds, which apply to
// a value by reference too. False when `kind` has none of them.
bool numericKindText(VARTYPE kind, const Variant& payload, std::string& out, TextForm form) {
    switch (kind) {
        case VT_I2: out.clear(); appendInteger(out, payload.i2); return true;
        case VT_I4: out.clear(); appendInteger(out, payload.i4); return true;
        case VT_I1: out.clear(); appendInteger(out, payload.i1); return true;
        case VT_UI1: out.clear(); appendInteger(out, payload.ui1); return true;
        case VT_UI2: out.clear(); appendInteger(out, payload.ui2); return true;
        case VT_UI4: out.clear(); appendInteger(out, payload.ui4); return true;
        case VT_I8: out.clear(); appendInteger(out, payload.i8); return true;
        case VT_R4: generalNumberText(static_cast<double>(payload.r4), out, form); return true;
        case VT_R8: generalNumberText(payload.r8, out, form); return true;
        case VT_CY: currencyText(payload.cy, out, form); return true;
        case VT_DATE: dateText(payload.date, out, form); return true;
        case VT_BOOL: booleanText(payload.boolVal, out, form); return true;
        default: return false;
    }
}

void valueText(const Variant& value, std::string& out, TextForm form) {
    const Variant* v = &value;
    for (;;) {
        switch (v->vt) {
            case VT_EMPTY: out.clear(); return;
            case VT_NULL: raiseConversionError(DISP_E_TYPEMISMATCH, variantKindName(VT_NULL), "String");
            case VT_BSTR: wideToText(v->bstr, out, form); return;
            case VT_BYREF | VT_BSTR:
                if (v->ref == nullptr) return coercedText(*v, out, form);
                return upToFirstNul(v->ref->bstr, out, form);
            case VT_VARIANT:
            case VT_BYREF | VT_VARIANT:
                if (v->ref == nullptr) return coercedText(*v, out, form);
                v = v->ref;
                continue;
            default: break;
        }
        if ((v->vt & VT_BYREF) == 0) {
            if (numericKindText(v->vt, *v, out, form)) return;
        } else if (v->ref != nullptr) {
            if (numericKindText(v->vt & ~VT_BYREF, *v->ref, out, form)) return;
        }
        return coercedText(*v, out, form);
    }
}

}  // namespace

std::string fieldValueToCellText(const Variant& value) {
    std::string text;
    fieldValueToCellText(value, text);
    return text;
}

void fieldValueToCellText(const Variant& value, std::string& out, TextForm form) {
    const Variant* v = &value;
    while (v->vt == (VT_BYREF | VT_VARIANT) && v->ref != nullptr) v = v->ref;
    if (v->vt == VT_NULL) {
        out.clear();
        return;
    }
    valueText(*v, out, form);
}

std::string valueToText(const Variant& value, TextForm form) {
    std::string text;
    valueText(value, text, form);
    return text;
}

ValueTextConversions& conversionsForTesting() { return g_conversions; }

void resetConversionsForTesting() { g_conversions = ValueTextConversions(); }

}  // namespace db
