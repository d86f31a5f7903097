#include "output/PortableValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "db/ConversionError.h"
#include "db/NumberFormat.h"
#include "db/ValueText.h"
#include "db/VariantKindName.h"
#include "platform/automation/HResult.h"
#include "platform/text/OleDate.h"

namespace output {

using namespace platform;

namespace {

// Appends a number that has no digits: NaN or an infinity.
bool appendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return true;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

void appendText(std::string& out, std::u16string_view text, TextForm form) {
    if (out.empty()) {
        wideToText(text, out, form);
        return;
    }
    thread_local std::string piece;
    wideToText(text, piece, form);
    out += piece;
}

}  // namespace

const Variant& valueBehindReferences(const Variant& value) {
    const Variant* v = &value;
    while (v->vt == (VT_BYREF | VT_VARIANT) && v->ref != nullptr) v = v->ref;
    return *v;
}

bool isNullValue(const Variant& value) {
    const VARTYPE vt = valueBehindReferences(value).vt;
    return vt == VT_NULL || vt == VT_EMPTY;
}

void appendShortestDouble(std::string& out, double value) {
    if (appendNonFinite(out, value)) return;
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

void appendShortestSingle(std::string& out, float value) {
    if (appendNonFinite(out, value)) return;
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, result.ptr);
}

double singleAsDouble(float value) {
    if (!std::isfinite(value)) return value;
    char buf[32];
    const auto written = std::to_chars(buf, buf + sizeof buf, value);
    double out = 0;
    std::from_chars(buf, written.ptr, out);
    return out;
}

void appendScaled(std::string& out, bool negative, unsigned __int128 magnitude, unsigned scale) {
    // At most 39 digits, and at least one before the point.
    char digits[48];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + static_cast<unsigned>(magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    const bool zero = p == end - 1 && *p == '0';
    scale = std::min<unsigned>(scale, sizeof digits - 1);
    while (static_cast<unsigned>(end - p) <= scale) *--p = '0';
    if (negative && !zero) out += '-';
    const std::size_t whole = static_cast<std::size_t>(end - p) - scale;
    out.append(p, whole);
    if (scale > 0) {
        out += '.';
        out.append(p + whole, scale);
    }
}

void appendCurrency(std::string& out, std::int64_t units) {
    const bool negative = units < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(units) : static_cast<std::uint64_t>(units);
    appendScaled(out, negative, magnitude, 4);
}

void appendDecimal(std::string& out, const Decimal& value) {
    const unsigned __int128 magnitude = (static_cast<unsigned __int128>(value.hi32) << 64) | value.lo64;
    appendScaled(out, value.negative, magnitude, value.scale);
}

bool appendIsoDateTime(std::string& out, double oleDate) {
    OleDateTime parts;
    if (!splitOleDate(oleDate, parts)) return false;
    appendIsoDateText(out, parts);
    return true;
}

void appendHex(std::string& out, std::span<const std::uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    const std::size_t start = out.size();
    out.resize(start + bytes.size() * 2);
    char* p = out.data() + start;
    for (const std::uint8_t b : bytes) {
        *p++ = kDigits[b >> 4];
        *p++ = kDigits[b & 0x0F];
    }
}

std::u16string_view guidText(std::u16string_view engineText) {
    constexpr std::u16string_view kPrefix = u"{guid ";
    if (engineText.size() > kPrefix.size() + 1 && engineText.substr(0, kPrefix.size()) == kPrefix &&
        engineText.back() == u'}')
        return engineText.substr(kPrefix.size(), engineText.size() - kPrefix.size() - 1);
    return engineText;
}

std::u16string_view portableText(std::u16string_view engineText, columnkind::ColumnKind kind) {
    using columnkind::ColumnKind;
    switch (kind) {
        case ColumnKind::ReplicationId: return guidText(engineText);
        case ColumnKind::Boolean:
        case ColumnKind::Byte:
        case ColumnKind::Integer:
        case ColumnKind::Long:
        case ColumnKind::Currency:
        case ColumnKind::Single:
        case ColumnKind::Double:
        case ColumnKind::DateTime:
        case ColumnKind::Binary:
        case ColumnKind::Text:
        case ColumnKind::OleObject:
        case ColumnKind::Memo:
        case ColumnKind::Decimal:
        case ColumnKind::Unknown: break;
    }
    return engineText;
}

void appendPortableValue(std::string& out, const Variant& value, columnkind::ColumnKind kind, TextForm form) {
    const Variant* v = &valueBehindReferences(value);
    switch (v->vt) {
        case VT_I1: db::appendInteger(out, v->i1); return;
        case VT_UI1: db::appendInteger(out, v->ui1); return;
        case VT_I2: db::appendInteger(out, v->i2); return;
        case VT_UI2: db::appendInteger(out, v->ui2); return;
        case VT_I4: db::appendInteger(out, v->i4); return;
        case VT_UI4: db::appendInteger(out, v->ui4); return;
        case VT_I8: db::appendInteger(out, v->i8); return;
        case VT_R4: appendShortestSingle(out, v->r4); return;
        case VT_R8: appendShortestDouble(out, v->r8); return;
        case VT_CY: appendCurrency(out, v->cy); return;
        case VT_DECIMAL: appendDecimal(out, v->decVal); return;
        case VT_BOOL: out += v->boolVal != 0 ? "true" : "false"; return;
        case VT_DATE:
            if (!appendIsoDateTime(out, v->date))
                db::raiseConversionError(DISP_E_OVERFLOW, db::variantKindName(VT_DATE), "OleStr");
            return;
        case VT_BSTR: appendText(out, portableText(v->bstr, kind), form); return;
        case VT_ARRAY | VT_UI1:
            if (v->array) appendHex(out, v->array->bytes);
            return;
        default: {
            thread_local std::string windowText;
            db::fieldValueToCellText(*v, windowText, form);
            out += windowText;
            return;
        }
    }
}

}  // namespace output
