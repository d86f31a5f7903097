#include "platform/automation/OleConversions.h"

#include <new>

#include "platform/automation/HResult.h"
#include "platform/automation/OleNumberText.h"
#include "platform/text/OleDate.h"
#include "platform/text/RegionalSettings.h"

namespace platform {

HRESULT VarBstrFromCy(std::int64_t value, LCID lcid, std::uint32_t, std::u16string& out) {
    if (lcid != LOCALE_USER_DEFAULT) return E_INVALIDARG;
    try {
        currencyText(value, regionalDecimalPoint(), out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT VarBstrFromDate(double value, LCID lcid, std::uint32_t, std::u16string& out) {
    if (lcid != LOCALE_USER_DEFAULT) return E_INVALIDARG;
    OleDateTime parts;
    if (!splitOleDate(value, parts)) return DISP_E_OVERFLOW;
    try {
        regionalDateText(parts, out);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT VarBstrFromBool(std::int16_t value, LCID lcid, std::uint32_t, std::u16string& out) {
    if (lcid != LOCALE_USER_DEFAULT) return E_INVALIDARG;
    out = value != 0 ? u"True" : u"False";
    return S_OK;
}

}  // namespace platform
