/*
 * Covers the errors raised when a variant value cannot be turned into text: their class, their
 * message and the kind names used in it. Fake conversions replace single entries of a shared table
 * and fail with the code held in one global variable, so a test sets the code, converts, and
 * compares what was raised. A guard restores the table at the end of each test that changes it.
 * Other tests use the real conversions with values those cannot handle.
 */
#include <gtest/gtest.h>

#include <functional>

#include "db/ValueText.h"
#include "db/VariantKindName.h"
#include "platform/text/CodePage.h"
#include "platform/errors/Exception.h"
#include "platform/automation/HResult.h"
#include "platform/automation/SysMessage.h"
#include "support/LocaleGuards.h"

namespace {

using namespace platform;
using db::conversionsForTesting;
using db::resetConversionsForTesting;
using db::valueToText;

// Puts the full table of conversions back on the way out.
struct EntryPointsGuard {
    // The table is shared by all tests, so it is restored in a destructor, which also runs when an
    // assertion or a skip leaves the test early.
    ~EntryPointsGuard() { resetConversionsForTesting(); }
};

// What the fake conversions below fail with.
HRESULT g_failure = S_OK;

HRESULT failingCy(std::int64_t, LCID, std::uint32_t, std::u16string&) { return g_failure; }
HRESULT failingDate(double, LCID, std::uint32_t, std::u16string&) { return g_failure; }
HRESULT failingBool(std::int16_t, LCID, std::uint32_t, std::u16string&) { return g_failure; }
HRESULT failingChangeType(Variant& target, const Variant&, LCID, std::uint16_t, VARTYPE) {
    // Writes a result even though it fails, so that a caller that looked at the target without
    // checking the code would be found out.
    target = Variant::fromString(u"left behind");
    return g_failure;
}

// The error that `convert` raises: its class name and message.
std::pair<std::string, std::string> errorOf(const std::function<void()>& convert) {
    // Caught by reference to the base class, so the object keeps its own class and kind() can tell
    // which one it is. If nothing is raised the answer is "none", which no expected pair matches.
    try {
        convert();
    } catch (const Exception& e) {
        return {e.kind(), e.message()};
    }
    return {"none", ""};
}

TEST(ValueTextKindNames, NamesOfEveryKindAndFlag) {
    // The low twelve bits select the name; 0x2000 adds "Array" and 0x4000 adds "ByRef", which
    // comes first. So 0x6011 is both flags with 17, "ByRef Array Byte". The flags 0x1000 and
    // 0x8000 add nothing: 0xE024 reads like 0x6024. Kinds without a name are given in hexadecimal,
    // with four digits except for 15, which has two.
    const std::pair<VARTYPE, const char*> cases[] = {
        {0, "Empty"},
        {1, "Null"},
        {2, "Smallint"},
        {3, "Integer"},
        {4, "Single"},
        {5, "Double"},
        {6, "Currency"},
        {7, "Date"},
        {8, "OleStr"},
        {9, "Dispatch"},
        {10, "Error"},
        {11, "Boolean"},
        {12, "Variant"},
        {13, "Unknown"},
        {14, "Decimal"},
        {15, "$0F"},
        {16, "ShortInt"},
        {17, "Byte"},
        {18, "Word"},
        {19, "LongWord"},
        {20, "Int64"},
        {21, "$0015"},
        {36, "$0024"},
        {0x0FFF, "$0FFF"},
        {0x2011, "Array Byte"},
        {0x6011, "ByRef Array Byte"},
        {0x4003, "ByRef Integer"},
        {0x600C, "ByRef Array Variant"},
        {0x1003, "Integer"},  // the vector flag has no name
        {0xE024, "ByRef Array $0024"},
    };
    for (const auto& [kind, name] : cases) EXPECT_EQ(db::variantKindName(kind), name) << kind;
}

TEST(ValueTextErrors, MessageForEveryFailureCode) {
    EntryPointsGuard guard;
    conversionsForTesting().varBstrFromDate = &failingDate;
    struct Case {
        HRESULT code;
        const char* kind;
        const char* message;
    };
    // Type mismatch and overflow have classes of their own and name both kinds; the other codes
    // share one class and a fixed text. The blank after "Date" is in the overflow message only, so
    // the two must not be built from one pattern.
    const Case cases[] = {
        {DISP_E_TYPEMISMATCH, "EVariantTypeCastError", "Date型から OleStr 型へのバリアント型変換はできません"},
        {DISP_E_OVERFLOW, "EVariantOverflowError", "Date 型から OleStr 型へのバリアント型変換でのオーバーフローエラー"},
        {E_NOTIMPL, "EVariantError", "サポートされていない操作です"},
        {E_UNEXPECTED, "EVariantError", "致命的なバリアントエラー"},
        {DISP_E_BADVARTYPE, "EVariantError", "バリアントタイプが不正です"},
        {DISP_E_EXCEPTION, "EVariantError", "バリアントに対する演算が正しくありません"},
        {DISP_E_BADINDEX, "EVariantError", "バリアント配列の範囲を超えています"},
        {DISP_E_ARRAYISLOCKED, "EVariantError", "バリアント配列がロックされています"},
        {E_OUTOFMEMORY, "EVariantError", "メモリが足りません"},
        {E_INVALIDARG, "EVariantError", "不正な引数が渡されました"},
    };
    for (const Case& c : cases) {
        g_failure = c.code;
        // The value itself is a valid date; the error comes from the fake alone.
        const auto [kind, message] = errorOf([] { valueToText(Variant::fromDate(1)); });
        EXPECT_EQ(kind, c.kind) << c.message;
        EXPECT_EQ(message, T(c.message));
    }
}

TEST(ValueTextErrors, OtherCodesWithTheSystemsTextTrimmed) {
    EntryPointsGuard guard;
    conversionsForTesting().varBstrFromCy = &failingCy;
    // The system's texts in the Japanese locale of the tests; a trailing
    // line break and full stops go, an ideographic full stop stays.
    g_failure = E_FAIL;
    // The message is a fixed part with the code in eight hexadecimal digits, a line break, and the
    // system's text for that code.
    EXPECT_EQ(errorOf([] { valueToText(Variant::fromCy(1)); }),
              std::make_pair(std::string("EVariantError"), T("無効なバリアント操作 ($80004005)\r\nエラーを特定できません")));
    g_failure = E_ACCESSDENIED;
    EXPECT_EQ(errorOf([] { valueToText(Variant::fromCy(1)); }).second,
              T("無効なバリアント操作 ($80070005)\r\nアクセスが拒否されました。"));
    // Without a system text the line break stays at the end of the message.
    g_failure = hr(0x80041234);  // no system text
    EXPECT_EQ(errorOf([] { valueToText(Variant::fromCy(1)); }).second, T("無効なバリアント操作 ($80041234)\r\n"));
}

TEST(ValueTextErrors, OtherCodesInEnglishMessages) {
    // Copied into a string at once, since the pointer returned by setlocale may no longer be valid
    // after the next call to it.
    const std::string previous = std::setlocale(LC_MESSAGES, nullptr);
    if (std::setlocale(LC_MESSAGES, "en_US.UTF-8") == nullptr) GTEST_SKIP() << "en_US.UTF-8 is not installed";
    EntryPointsGuard guard;
    conversionsForTesting().varBstrFromBool = &failingBool;
    g_failure = E_ACCESSDENIED;
    const std::string message = errorOf([] { valueToText(Variant::fromBool(true)); }).second;
    // Restored after the message has been built but before the comparison. An error cannot skip
    // this line, because errorOf catches it.
    std::setlocale(LC_MESSAGES, previous.c_str());
    EXPECT_EQ(message, T("無効なバリアント操作 ($80070005)\r\nAccess is denied"));
}

TEST(ValueTextErrors, SourceNamesOfPlatformTexts) {
    EntryPointsGuard guard;
    conversionsForTesting().varBstrFromCy = &failingCy;
    conversionsForTesting().varBstrFromBool = &failingBool;
    g_failure = DISP_E_TYPEMISMATCH;
    Variant cy = Variant::fromCy(1);
    EXPECT_EQ(errorOf([] { valueToText(Variant::fromCy(1)); }).second,
              T("Currency型から OleStr 型へのバリアント型変換はできません"));
    // A currency reached by reference is named "Currency" without "ByRef", unlike the kinds that
    // go through the general coercion.
    EXPECT_EQ(errorOf([&] { valueToText(Variant::byRef(VT_CY, &cy)); }).second,
              T("Currency型から OleStr 型へのバリアント型変換はできません"));
    EXPECT_EQ(errorOf([] { valueToText(Variant::fromBool(false)); }).second,
              T("Boolean型から OleStr 型へのバリアント型変換はできません"));
}

TEST(ValueTextErrors, RealDateOverflow) {
    // The accepted range runs from -657434 (1 January 100) up to the end of day 2958465 (31
    // December 9999). The first two values lie one day outside it on either side. The conversion
    // table is left as it is here, so the real date conversion has to report the overflow.
    for (double value : {-657435.0, 2958466.0, 1e10}) {
        EXPECT_EQ(errorOf([value] { valueToText(Variant::fromDate(value)); }),
                  std::make_pair(std::string("EVariantOverflowError"),
                                 T("Date 型から OleStr 型へのバリアント型変換でのオーバーフローエラー")));
    }
}

TEST(ValueTextErrors, CoercionFailuresNameTheFullKind) {
    Variant error = Variant::fromError(E_FAIL);
    Variant integers;
    // Kinds for which the test needs an unusual state are put together by hand: an array without
    // contents, and the bare kind numbers 15 and 36.
    integers.vt = VT_ARRAY | VT_I4;
    integers.array = std::make_shared<SafeArray>();
    Variant bare15;
    bare15.vt = 15;
    Variant record;
    record.vt = 36;
    Variant nullRef = Variant::byRef(VT_NULL, &error);
    struct Case {
        const char* what;
        Variant value;
        const char* message;
    };
    // The general coercion names "String" as its target, where the platform's texts for currency,
    // date and Boolean name "OleStr". Kinds it does not know give the bad-type message without any
    // name. A reference of kind Null belongs to these, and is not treated as a Null value.
    const Case cases[] = {
        {"Error", error, "Error型から String 型へのバリアント型変換はできません"},
        {"ByRef Error", Variant::byRef(VT_ERROR, &error), "ByRef Error型から String 型へのバリアント型変換はできません"},
        {"Array Integer", integers, "Array Integer型から String 型へのバリアント型変換はできません"},
        {"object without default", Variant::fromDispatch(nullptr), "Dispatch型から String 型へのバリアント型変換はできません"},
        {"15", bare15, "バリアントタイプが不正です"},
        {"record", record, "バリアントタイプが不正です"},
        {"ByRef Null", nullRef, "バリアントタイプが不正です"},
        {"nothing referred to", Variant::byRef(VT_I4, nullptr), "無効なバリアント操作 ($80004003)\r\n無効なポインターです"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf([&] { valueToText(c.value); }).second, T(c.message)) << c.what;
        // The cell form turns only a Null into an empty text; every failure in this list has to
        // come through it unchanged.
        EXPECT_EQ(errorOf([&] { db::fieldValueToCellText(c.value); }).second, T(c.message)) << c.what;
    }
}

TEST(ValueTextErrors, CoercionFailureOfAnArrayOfBytes) {
    EntryPointsGuard guard;
    conversionsForTesting().variantChangeTypeEx = &failingChangeType;
    g_failure = DISP_E_TYPEMISMATCH;
    // An array of bytes normally converts, so the fake is needed to see how its failure is named.
    // The text the fake leaves in the target must not be taken as the result.
    Variant bytes = Variant::fromBytes({'a', 0});
    EXPECT_EQ(errorOf([&] { valueToText(bytes); }).second, T("Array Byte型から String 型へのバリアント型変換はできません"));
    EXPECT_EQ(errorOf([&] { valueToText(Variant::byRef(VT_ARRAY | VT_UI1, &bytes)); }).second,
              T("ByRef Array Byte型から String 型へのバリアント型変換はできません"));
}

}  // namespace
