#pragma once
// Automation values: a 16-bit kind code and the payload that the kind fixes.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using VARTYPE = std::uint16_t;
using HRESULT = std::int32_t;

enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_TYPEMASK = 0x0FFF,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

constexpr std::int16_t VARIANT_TRUE = -1;
constexpr std::int16_t VARIANT_FALSE = 0;

// 96-bit scaled decimal: value = (-1)^negative * (hi32:lo64) / 10^scale.
struct Decimal {
    std::uint8_t scale = 0;  // 0 to 28
    bool negative = false;
    std::uint32_t hi32 = 0;
    std::uint64_t lo64 = 0;
};

class IDispatch;
struct Variant;

// An array of automation values. Element kind is the array's base kind;
// arrays of bytes keep their elements in `bytes`, all others in `items`.
struct SafeArray {
    std::vector<std::uint8_t> bytes;
    std::vector<Variant> items;
};

struct Variant {
    VARTYPE vt = VT_EMPTY;
    union {
        std::int8_t i1;
        std::uint8_t ui1;
        std::int16_t i2;
        std::uint16_t ui2;
        std::int32_t i4;
        std::uint32_t ui4;
        std::int64_t i8;
        float r4;
        double r8;
        std::int64_t cy;     // count of 1/10000
        double date;         // days since 1899-12-30, fraction = time of day
        std::int16_t boolVal;
        HRESULT scode;
        Decimal decVal;
    };
    std::u16string bstr;                // VT_BSTR: whole stored length
    std::shared_ptr<IDispatch> object;  // VT_DISPATCH, VT_UNKNOWN
    std::shared_ptr<SafeArray> array;   // VT_ARRAY | base kind
    // VT_BYREF | base kind: the value referred to, a Variant whose payload
    // holds the base kind (for VT_BYREF | VT_VARIANT any automation value).
    Variant* ref = nullptr;

    Variant() : i8(0) {}
    Variant(const Variant& o);
    Variant(Variant&& o) noexcept;
    // Copies what `o` holds into this value's own storage: a string into
    // this string's buffer, and the same object or array (a field asked for
    // again) is not counted again.
    Variant& operator=(const Variant& o) {
        if (this != &o) {
            vt = o.vt;
            std::memcpy(static_cast<void*>(&decVal), static_cast<const void*>(&o.decVal), sizeof(Decimal));
            if (!bstr.empty() || !o.bstr.empty()) bstr = o.bstr;
            if (object != o.object) object = o.object;
            if (array != o.array) array = o.array;
            ref = o.ref;
        }
        return *this;
    }
    Variant& operator=(Variant&& o) noexcept;
    ~Variant() = default;

    static Variant null() { Variant v; v.vt = VT_NULL; return v; }
    static Variant fromI2(std::int16_t x) { Variant v; v.vt = VT_I2; v.i2 = x; return v; }
    static Variant fromI4(std::int32_t x) { Variant v; v.vt = VT_I4; v.i4 = x; return v; }
    static Variant fromI8(std::int64_t x) { Variant v; v.vt = VT_I8; v.i8 = x; return v; }
    static Variant fromI1(std::int8_t x) { Variant v; v.vt = VT_I1; v.i1 = x; return v; }
    static Variant fromUI1(std::uint8_t x) { Variant v; v.vt = VT_UI1; v.ui1 = x; return v; }
    static Variant fromUI2(std::uint16_t x) { Variant v; v.vt = VT_UI2; v.ui2 = x; return v; }
    static Variant fromUI4(std::uint32_t x) { Variant v; v.vt = VT_UI4; v.ui4 = x; return v; }
    static Variant fromR4(float x) { Variant v; v.vt = VT_R4; v.r4 = x; return v; }
    static Variant fromR8(double x) { Variant v; v.vt = VT_R8; v.r8 = x; return v; }
    static Variant fromCy(std::int64_t x) { Variant v; v.vt = VT_CY; v.cy = x; return v; }
    static Variant fromDate(double x) { Variant v; v.vt = VT_DATE; v.date = x; return v; }
    static Variant fromBool(bool x) { Variant v; v.vt = VT_BOOL; v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE; return v; }
    static Variant fromError(HRESULT x) { Variant v; v.vt = VT_ERROR; v.scode = x; return v; }
    static Variant fromDecimal(const Decimal& d) { Variant v; v.vt = VT_DECIMAL; v.decVal = d; return v; }
    static Variant fromString(std::u16string s) { Variant v; v.vt = VT_BSTR; v.bstr = std::move(s); return v; }
    static Variant fromDispatch(std::shared_ptr<IDispatch> d) { Variant v; v.vt = VT_DISPATCH; v.object = std::move(d); return v; }
    static Variant fromBytes(std::vector<std::uint8_t> b);
    // A by-reference value: `target` must outlive the returned value.
    static Variant byRef(VARTYPE baseKind, Variant* target) { Variant v; v.vt = VT_BYREF | baseKind; v.ref = target; return v; }
};

}  // namespace platform
