#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/automation/Dispatch.h"
#include "platform/automation/HResult.h"
#include "platform/automation/VariantChangeType.h"
#include "support/LocaleGuards.h"

namespace {

using namespace platform;
using testsupport::UserLocaleGuard;

std::string utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// An object whose default value (member 0, property get) is `value`, or
// which has no default value when `value` is not given.
class ValueObject : public IDispatch {
public:
    explicit ValueObject(std::optional<Variant> value = std::nullopt) : value_(std::move(value)) {}
    HRESULT getIDsOfNames(std::string_view, DISPID&) override { return DISP_E_UNKNOWNNAME; }
    HRESULT invoke(DISPID id, std::uint16_t flags, const std::vector<Variant>& args, Variant* result,
                   ExcepInfo*) override {
        ++calls;
        if (!value_ || id != 0 || flags != DISPATCH_PROPERTYGET || !args.empty()) return DISP_E_MEMBERNOTFOUND;
        if (result != nullptr) *result = *value_;
        return S_OK;
    }
    void setValue(Variant value) { value_ = std::move(value); }
    int calls = 0;

private:
    std::optional<Variant> value_;
};

Variant ofKind(VARTYPE kind) {
    Variant v;
    v.vt = kind;
    return v;
}

Variant decimal(bool negative, std::uint8_t scale, std::uint32_t hi32, std::uint64_t lo64) {
    Decimal d;
    d.negative = negative;
    d.scale = scale;
    d.hi32 = hi32;
    d.lo64 = lo64;
    return Variant::fromDecimal(d);
}

Variant itemArray(VARTYPE base) {
    Variant v;
    v.vt = VT_ARRAY | base;
    v.array = std::make_shared<SafeArray>();
    v.array->items.push_back(Variant::fromI4(1));
    return v;
}

struct ChangeCase {
    const char* what;
    Variant source;
    HRESULT result;
    std::u16string text;  // when the result is S_OK
};

void expectCases(const std::vector<ChangeCase>& cases, std::uint16_t flags = 0) {
    for (const ChangeCase& c : cases) {
        Variant target = Variant::fromI4(7);
        const HRESULT result = VariantChangeTypeEx(target, c.source, LOCALE_USER_DEFAULT, flags, VT_BSTR);
        EXPECT_EQ(result, c.result) << c.what;
        if (result == S_OK) {
            EXPECT_EQ(target.vt, VT_BSTR) << c.what;
            EXPECT_EQ(target.bstr, c.text) << c.what << ": " << utf8(target.bstr);
        } else {
            EXPECT_EQ(target.vt, VT_I4) << c.what << ": the target stays as it was";
        }
    }
}

TEST(VariantChangeType, ScalarKinds) {
    UserLocaleGuard guard("ja_JP");
    expectCases({
        {"Empty", Variant(), S_OK, u""},
        {"Null", Variant::null(), DISP_E_TYPEMISMATCH, u""},
        {"Error", Variant::fromError(E_FAIL), DISP_E_TYPEMISMATCH, u""},
        {"ShortInt", Variant::fromI1(-128), S_OK, u"-128"},
        {"Byte", Variant::fromUI1(255), S_OK, u"255"},
        {"Smallint", Variant::fromI2(-32768), S_OK, u"-32768"},
        {"Word", Variant::fromUI2(65535), S_OK, u"65535"},
        {"Integer", Variant::fromI4(std::numeric_limits<std::int32_t>::min()), S_OK, u"-2147483648"},
        {"LongWord", Variant::fromUI4(4294967295u), S_OK, u"4294967295"},
        {"Int64", Variant::fromI8(std::numeric_limits<std::int64_t>::min()), S_OK, u"-9223372036854775808"},
        {"Single 0.1", Variant::fromR4(0.1f), S_OK, u"0.1"},
        {"Single 1/3", Variant::fromR4(1.0f / 3), S_OK, u"0.3333333"},
        {"Double 0.1", Variant::fromR8(0.1), S_OK, u"0.1"},
        {"Double 2/3", Variant::fromR8(2.0 / 3), S_OK, u"0.666666666666667"},
        {"Double 1E20", Variant::fromR8(1e20), S_OK, u"1E+20"},
        {"Double 1E-5", Variant::fromR8(1e-5), S_OK, u"1E-05"},
        {"Double NaN", Variant::fromR8(std::numeric_limits<double>::quiet_NaN()), S_OK, u"NAN"},
        {"Currency", Variant::fromCy(15000), S_OK, u"1.5"},
        {"Date", Variant::fromDate(36526.75), S_OK, u"2000/01/01 18:00:00"},
        {"Date overflow", Variant::fromDate(1e7), DISP_E_OVERFLOW, u""},
        {"OleStr whole", Variant::fromString(std::u16string(u"a\0b\r\n\t", 6)), S_OK, std::u16string(u"a\0b\r\n\t", 6)},
        {"Boolean true", Variant::fromBool(true), S_OK, u"-1"},
        {"Boolean false", Variant::fromBool(false), S_OK, u"0"},
    });
}

TEST(VariantChangeType, BooleanNamesOnRequest) {
    expectCases({{"Boolean true", Variant::fromBool(true), S_OK, u"True"},
                 {"Boolean false", Variant::fromBool(false), S_OK, u"False"}},
                VARIANT_ALPHABOOL);
}

TEST(VariantChangeType, DecimalsExactly) {
    UserLocaleGuard guard("ja_JP");
    expectCases({
        {"zero", decimal(false, 0, 0, 0), S_OK, u"0"},
        {"negative zero", decimal(true, 5, 0, 0), S_OK, u"0"},
        {"-123.45", decimal(true, 2, 0, 12345), S_OK, u"-123.45"},
        {"trailing zeros", decimal(false, 3, 0, 1500), S_OK, u"1.5"},
        {"no fraction left", decimal(false, 2, 0, 1200), S_OK, u"12"},
        {"leading zeros", decimal(false, 4, 0, 5), S_OK, u"0.0005"},
        {"96 bits", decimal(false, 0, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull), S_OK, u"79228162514264337593543950335"},
        {"scale 28", decimal(true, 28, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull), S_OK, u"-7.9228162514264337593543950335"},
        {"scale 29", decimal(false, 29, 0, 1), E_INVALIDARG, u""},
    });
}

TEST(VariantChangeType, LocalesSeparatorInNumbers) {
    UserLocaleGuard guard("de_DE");
    expectCases({
        {"Double", Variant::fromR8(1.5), S_OK, u"1,5"},
        {"Currency", Variant::fromCy(-15000), S_OK, u"-1,5"},
        {"Decimal", decimal(false, 2, 0, 12345), S_OK, u"123,45"},
        {"Date", Variant::fromDate(36526.75), S_OK, u"01.01.2000 18:00:00"},
    });
}

TEST(VariantChangeType, ArraysOfBytesBecomeTheirCodeUnits) {
    expectCases({
        {"a NUL b", Variant::fromBytes({'a', 0, 0, 0, 'b', 0}), S_OK, std::u16string(u"a\0b", 3)},
        {"odd last byte", Variant::fromBytes({'a', 0, 'b'}), S_OK, u"a"},
        {"high byte second", Variant::fromBytes({0x68, 0x88}), S_OK, u"\u8868"},
        {"empty", Variant::fromBytes({}), S_OK, u""},
        {"no array", ofKind(VT_ARRAY | VT_UI1), E_INVALIDARG, u""},
        {"array of Integer", itemArray(VT_I4), DISP_E_TYPEMISMATCH, u""},
        {"array of Variant", itemArray(VT_VARIANT), DISP_E_TYPEMISMATCH, u""},
        {"array of OleStr", itemArray(VT_BSTR), DISP_E_TYPEMISMATCH, u""},
    });
}

TEST(VariantChangeType, CodesThatAreNoKind) {
    expectCases({
        {"15", ofKind(15), DISP_E_BADVARTYPE, u""},
        {"21", ofKind(21), DISP_E_BADVARTYPE, u""},
        {"record 36", ofKind(36), DISP_E_BADVARTYPE, u""},
        {"0xFFF", ofKind(0x0FFF), DISP_E_BADVARTYPE, u""},
        {"Variant not by reference", ofKind(VT_VARIANT), DISP_E_BADVARTYPE, u""},
        {"Empty by reference", ofKind(VT_BYREF | VT_EMPTY), DISP_E_BADVARTYPE, u""},
        {"Null by reference", ofKind(VT_BYREF | VT_NULL), DISP_E_BADVARTYPE, u""},
        {"array of Empty", ofKind(VT_ARRAY | VT_EMPTY), DISP_E_BADVARTYPE, u""},
        {"array of 15", ofKind(VT_ARRAY | 15), DISP_E_BADVARTYPE, u""},
        {"vector flag", ofKind(0x1000 | VT_I4), DISP_E_BADVARTYPE, u""},
        {"reserved flag", ofKind(0x8000 | VT_I4), DISP_E_BADVARTYPE, u""},
    });
}

TEST(VariantChangeType, ValuesByReference) {
    Variant integer = Variant::fromI4(-5);
    Variant text = Variant::fromString(std::u16string(u"x\0y", 3));
    Variant bytes = Variant::fromBytes({'h', 0, 'i', 0});
    Variant dec = decimal(false, 1, 0, 15);
    Variant error = Variant::fromError(E_FAIL);
    Variant inner = Variant::fromString(u"inner");
    Variant innerRef = Variant::byRef(VT_VARIANT, &inner);
    expectCases({
        {"Integer", Variant::byRef(VT_I4, &integer), S_OK, u"-5"},
        {"OleStr whole", Variant::byRef(VT_BSTR, &text), S_OK, std::u16string(u"x\0y", 3)},
        {"Array Byte", Variant::byRef(VT_ARRAY | VT_UI1, &bytes), S_OK, u"hi"},
        {"Decimal", Variant::byRef(VT_DECIMAL, &dec), S_OK, u"1.5"},
        {"Error", Variant::byRef(VT_ERROR, &error), DISP_E_TYPEMISMATCH, u""},
        {"Variant", Variant::byRef(VT_VARIANT, &inner), S_OK, u"inner"},
        {"Variant to Variant", Variant::byRef(VT_VARIANT, &innerRef), S_OK, u"inner"},
        {"nothing referred to", Variant::byRef(VT_I4, nullptr), E_POINTER, u""},
    });
}

TEST(VariantChangeType, ObjectsGiveTheirDefaultValue) {
    auto withValue = std::make_shared<ValueObject>(Variant::fromR8(2.5));
    auto withoutValue = std::make_shared<ValueObject>();
    auto withObject = std::make_shared<ValueObject>(Variant::fromDispatch(withValue));
    auto selfReferring = std::make_shared<ValueObject>();
    selfReferring->setValue(Variant::fromDispatch(selfReferring));
    Variant unknown = Variant::fromDispatch(withValue);
    unknown.vt = VT_UNKNOWN;
    Variant target = Variant::fromDispatch(withValue);
    expectCases({
        {"default value", Variant::fromDispatch(withValue), S_OK, u"2.5"},
        {"Unknown", unknown, S_OK, u"2.5"},
        {"default value an object", Variant::fromDispatch(withObject), S_OK, u"2.5"},
        {"by reference", Variant::byRef(VT_DISPATCH, &target), S_OK, u"2.5"},
        {"no default value", Variant::fromDispatch(withoutValue), DISP_E_TYPEMISMATCH, u""},
        {"no object", Variant::fromDispatch(nullptr), DISP_E_TYPEMISMATCH, u""},
        {"endless default values", Variant::fromDispatch(selfReferring), DISP_E_TYPEMISMATCH, u""},
    });
    selfReferring->setValue(Variant());  // breaks the cycle of owners

    const int before = withValue->calls;
    expectCases({{"not asked", Variant::fromDispatch(withValue), DISP_E_TYPEMISMATCH, u""}}, VARIANT_NOVALUEPROP);
    EXPECT_EQ(withValue->calls, before);
}

TEST(VariantChangeType, OnlyToStrings) {
    Variant target;
    EXPECT_EQ(VariantChangeTypeEx(target, Variant::fromI4(1), LOCALE_USER_DEFAULT, 0, VT_I8), E_NOTIMPL);
    EXPECT_EQ(target.vt, VT_EMPTY);  // left as it was
    ASSERT_EQ(VariantChangeTypeEx(target, Variant::fromI4(12), LOCALE_USER_DEFAULT, 0, VT_BSTR), S_OK);
    EXPECT_EQ(target.bstr, u"12");
}

}  // namespace
