/*
 * Fixes the exact text for each kind of variant value, in both valueToText and the cell form
 * fieldValueToCellText, which differ only in how they treat Null. Two separators are in play:
 * singles and doubles use the program's own, read from the thread's numeric locale, while
 * currency, decimals and dates follow the user locale. Guards set these locales and the code page
 * for one test at a time. The last tests cover the narrowing to the code page, and the UTF-8 form
 * that goes round it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "db/ValueText.h"
#include "platform/text/CodePage.h"
#include "platform/automation/Dispatch.h"
#include "platform/errors/Exception.h"
#include "platform/automation/HResult.h"
#include "support/LocaleGuards.h"

namespace {

using namespace platform;
using db::fieldValueToCellText;
using db::valueToText;
using testsupport::ThreadNumericLocale;
using testsupport::UserLocaleGuard;

// An object whose default value (member 0) is a given value.
class ValueObject : public IDispatch {
public:
    explicit ValueObject(Variant value) : value_(std::move(value)) {}
    HRESULT getIDsOfNames(std::string_view, DISPID&) override { return DISP_E_UNKNOWNNAME; }
    HRESULT invoke(DISPID id, std::uint16_t, const std::vector<Variant>&, Variant* result, ExcepInfo*) override {
        // Only the default member exists; asking for another is an error, so a conversion that
        // used a different member would fail. The result pointer may be null, in which case the
        // value is simply not handed over.
        if (id != 0) return DISP_E_MEMBERNOTFOUND;
        if (result != nullptr) *result = value_;
        return S_OK;
    }

private:
    Variant value_;
};

// The value is lo64 divided by ten to the power of scale, so (true, 3, 123450) is -123.450. The
// scale says how many places there are, not how many are shown: the text drops the last zero.
Variant decimal(bool negative, std::uint8_t scale, std::uint64_t lo64) {
    Decimal d;
    d.negative = negative;
    d.scale = scale;
    d.lo64 = lo64;
    return Variant::fromDecimal(d);
}

// The length is passed in because a zero character inside the text would otherwise end it.
Variant string(const char16_t* text, std::size_t length) { return Variant::fromString(std::u16string(text, length)); }

struct TextCase {
    const char* what;
    Variant value;
    std::string text;
};

// Puts each case through three forms: the plain text, the cell text, and the cell text written
// into an existing string. None of the cases may be Null, since the first form raises an error for
// it. An error in one case is reported and the remaining ones still run.
void expectTexts(const std::vector<TextCase>& cases) {
    // The form that writes into a kept text gets each case after the one
    // before (longer and shorter texts, other kinds): nothing of it may stay.
    std::string kept = "a text longer than any of the cases, so that a buffer is there to be reused";
    for (const TextCase& c : cases) {
        try {
            EXPECT_EQ(valueToText(c.value), c.text) << c.what;
            EXPECT_EQ(fieldValueToCellText(c.value), c.text) << c.what;
            fieldValueToCellText(c.value, kept);
            EXPECT_EQ(kept, c.text) << c.what << " (into a kept text)";
        } catch (const Exception& e) {
            ADD_FAILURE() << c.what << ": " << e.message();
        }
    }
}

TEST(ValueTextKinds, EachKindByItsRule) {
    UserLocaleGuard locale("ja_JP");
    auto object = std::make_shared<ValueObject>(Variant::fromR8(2.5));
    auto objectWithText = std::make_shared<ValueObject>(string(u"x\0y", 3));
    // Doubles are given to 15 significant digits, so 80757857574.59935 ends in .5994, and 1E15,
    // which would need 16 digits, switches to the exponent form. A single is widened to a double
    // first, which brings out the digits of 0.100000001490116. A string keeps a zero character
    // inside it, but text that comes from a byte array or an object's default value ends at the
    // first one. Day 0 at midnight is shown as a time alone.
    expectTexts({
        {"Empty", Variant(), ""},
        {"Smallint", Variant::fromI2(-5), "-5"},
        {"Byte", Variant::fromUI1(200), "200"},
        {"LongWord", Variant::fromUI4(4294967295u), "4294967295"},
        {"Smallint min", Variant::fromI2(-32768), "-32768"},
        {"Integer min", Variant::fromI4(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
        {"Integer max", Variant::fromI4(std::numeric_limits<std::int32_t>::max()), "2147483647"},
        {"ShortInt min", Variant::fromI1(-128), "-128"},
        {"Byte max", Variant::fromUI1(255), "255"},
        {"Word max", Variant::fromUI2(65535), "65535"},
        {"Int64 min", Variant::fromI8(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {"Int64 max", Variant::fromI8(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
        {"Double 0.1", Variant::fromR8(0.1), "0.1"},
        {"Double", Variant::fromR8(80757857574.59935), "80757857574.5994"},
        {"Double 1E15", Variant::fromR8(1e15), "1E15"},
        {"Double infinity", Variant::fromR8(-std::numeric_limits<double>::infinity()), "-INF"},
        {"Single 0.1", Variant::fromR4(0.1f), "0.100000001490116"},
        {"Currency", Variant::fromCy(-15000), "-1.5"},
        {"Date", Variant::fromDate(36526.75), "2000/01/01 18:00:00"},
        {"Date zero", Variant::fromDate(0), "0:00:00"},
        {"Boolean true", Variant::fromBool(true), "True"},
        {"Boolean false", Variant::fromBool(false), "False"},
        {"OleStr", Variant::fromString(u"abc"), "abc"},
        {"OleStr empty", Variant::fromString(u""), ""},
        {"OleStr Japanese", Variant::fromString(u"テーブル"), "テーブル"},
        {"OleStr line breaks and tab", Variant::fromString(u"a\r\nb\rc\nd\te"), "a\r\nb\rc\nd\te"},
        {"OleStr inner NUL kept", string(u"a\0b", 3), std::string("a\0b", 3)},
        {"Decimal", decimal(true, 3, 123450), "-123.45"},
        {"Array Byte cut at NUL", Variant::fromBytes({'a', 0, 0, 0, 'b', 0}), "a"},
        {"Dispatch default value", Variant::fromDispatch(object), "2.5"},
        {"Dispatch text cut at NUL", Variant::fromDispatch(objectWithText), "x"},
    });
}

TEST(ValueTextKinds, ValuesByReference) {
    UserLocaleGuard locale("ja_JP");
    // The references made below hold the addresses of these locals, so they have to stay alive
    // until expectTexts returns.
    Variant i2 = Variant::fromI2(-32768);
    Variant i4 = Variant::fromI4(7);
    Variant i1 = Variant::fromI1(-128);
    Variant ui1 = Variant::fromUI1(255);
    Variant ui2 = Variant::fromUI2(65535);
    Variant ui4 = Variant::fromUI4(4294967295u);
    Variant i8 = Variant::fromI8(-1);
    Variant r4 = Variant::fromR4(0.1f);
    Variant r8 = Variant::fromR8(1.5e-7);
    Variant cy = Variant::fromCy(1);
    // In a negative date the fraction still counts forward from midnight: -1.25 is one day before
    // 30 December 1899, at 6:00, and not 18:00 two days before.
    Variant date = Variant::fromDate(-1.25);
    Variant boolean = Variant::fromBool(true);
    Variant text = string(u"ab\0cd", 5);
    Variant dec = decimal(false, 1, 15);
    Variant bytes = Variant::fromBytes({'h', 0, 'i', 0});
    Variant inner = string(u"in\0ner", 6);
    // A reference to a reference, to show that the chain is followed to its end.
    Variant innerRef = Variant::byRef(VT_VARIANT, &inner);
    // The payload alone: the kind of the value referred to is not looked at.
    Variant bare;
    bare.i4 = 42;
    // A string reached directly by reference ends at its first zero character, so "ab\0cd" gives
    // "ab". Reached through a reference to a variant it keeps all its characters, because the
    // value inside is then treated like any string.
    expectTexts({
        {"Smallint", Variant::byRef(VT_I2, &i2), "-32768"},
        {"Integer", Variant::byRef(VT_I4, &i4), "7"},
        {"Integer payload", Variant::byRef(VT_I4, &bare), "42"},
        {"ShortInt", Variant::byRef(VT_I1, &i1), "-128"},
        {"Byte", Variant::byRef(VT_UI1, &ui1), "255"},
        {"Word", Variant::byRef(VT_UI2, &ui2), "65535"},
        {"LongWord", Variant::byRef(VT_UI4, &ui4), "4294967295"},
        {"Int64", Variant::byRef(VT_I8, &i8), "-1"},
        {"Single", Variant::byRef(VT_R4, &r4), "0.100000001490116"},
        {"Double", Variant::byRef(VT_R8, &r8), "1.5E-7"},
        {"Currency", Variant::byRef(VT_CY, &cy), "0.0001"},
        {"Date", Variant::byRef(VT_DATE, &date), "1899/12/29 6:00:00"},
        {"Boolean", Variant::byRef(VT_BOOL, &boolean), "True"},
        {"OleStr up to its first NUL", Variant::byRef(VT_BSTR, &text), "ab"},
        {"Variant: the string whole", Variant::byRef(VT_VARIANT, &inner), std::string("in\0ner", 6)},
        {"Variant to Variant", Variant::byRef(VT_VARIANT, &innerRef), std::string("in\0ner", 6)},
        {"Decimal, coerced", Variant::byRef(VT_DECIMAL, &dec), "1.5"},
        {"Array Byte, coerced", Variant::byRef(VT_ARRAY | VT_UI1, &bytes), "hi"},
    });
}

TEST(ValueTextKinds, VariantNotByReferenceGivesTheValueReferredTo) {
    Variant inner = Variant::fromI4(12);
    Variant link;
    // The kind is set without the by-reference flag; the pointer is followed nevertheless.
    link.vt = VT_VARIANT;
    link.ref = &inner;
    EXPECT_EQ(valueToText(link), "12");
}

TEST(ValueTextNull, EmptyCellButAnErrorAsText) {
    Variant null = Variant::null();
    Variant link = Variant::byRef(VT_VARIANT, &null);
    Variant linkToLink = Variant::byRef(VT_VARIANT, &link);
    // A Null is recognised directly and through one or two references. The cell form gives an
    // empty text each time, while the plain form raises the type-cast error, so code that reads
    // field values for display needs the cell form.
    for (const Variant* v : {&null, &link, &linkToLink}) {
        EXPECT_EQ(fieldValueToCellText(*v), "");
        try {
            valueToText(*v);
            ADD_FAILURE() << "no error";
        } catch (const EVariantTypeCastError& e) {
            EXPECT_EQ(e.message(), T("Null型から String 型へのバリアント型変換はできません"));
            EXPECT_STREQ(e.kind(), "EVariantTypeCastError");
        }
    }
    EXPECT_EQ(fieldValueToCellText(Variant()), "");
}

TEST(ValueTextSeparator, TheProgramsSeparatorInSinglesAndDoubles) {
    ThreadNumericLocale german("de_DE.UTF-8");
    if (!german.ok()) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
    UserLocaleGuard locale("ja_JP");
    // Reads the separator from the locale set above; setting the locale does not change the stored
    // separator by itself.
    readDecimalSeparator();
    // The rest of the test means nothing without the comma, so a failure here ends it.
    ASSERT_EQ(decimalSeparator(), ',');
    EXPECT_EQ(valueToText(Variant::fromR8(1.5)), "1,5");
    EXPECT_EQ(valueToText(Variant::fromR8(1.5e-7)), "1,5E-7");
    EXPECT_EQ(valueToText(Variant::fromR4(0.1f)), "0,100000001490116");
    // Only the decimal separator is taken from the locale; digits are not grouped.
    EXPECT_EQ(valueToText(Variant::fromR8(1234567.5)), "1234567,5");
    // Currency is the platform's text, with the user locale's separator.
    EXPECT_EQ(valueToText(Variant::fromCy(15000)), "1.5");
}

TEST(ValueTextSeparator, PlatformTextsFollowTheUserLocale) {
    // Only the user locale is changed here, the reverse of the test before: currency and decimals
    // turn to the comma while doubles keep the point.
    UserLocaleGuard locale("de_DE");
    EXPECT_EQ(valueToText(Variant::fromCy(15000)), "1,5");
    EXPECT_EQ(valueToText(decimal(false, 2, 12345)), "123,45");
    EXPECT_EQ(valueToText(Variant::fromDate(36526.75)), "01.01.2000 18:00:00");
    EXPECT_EQ(valueToText(Variant::fromR8(1.5)), "1.5");  // the program's own separator
}

TEST(ValueTextDates, SameValueInThreeLocales) {
    struct Case {
        const char* locale;
        const char* texts[4];
    };
    // Day 0, an ordinary date with a time, the first day accepted, and the last second of the last
    // day accepted. The last value must not be rounded up into the next day, which would be out of
    // range.
    const double values[4] = {0, 36526.75, -657434, 2958465 + 86399.0 / 86400};
    // A date at midnight shows no time, but day 0 shows only its time. Years have four digits in
    // all three locales here, unlike the replacement route used without the platform's functions.
    const Case cases[] = {
        {"ja_JP", {"0:00:00", "2000/01/01 18:00:00", "0100/01/01", "9999/12/31 23:59:59"}},
        {"en_US", {"12:00:00 AM", "1/1/2000 6:00:00 PM", "1/1/0100", "12/31/9999 11:59:59 PM"}},
        {"de_DE", {"00:00:00", "01.01.2000 18:00:00", "01.01.0100", "31.12.9999 23:59:59"}},
    };
    for (const Case& c : cases) {
        UserLocaleGuard locale(c.locale);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(valueToText(Variant::fromDate(values[i])), c.texts[i]) << c.locale;
    }
}

struct CodePageGuard {
    explicit CodePageGuard(const char* name) { setCodePageForTesting(name); }
    // Goes back to UTF-8, not to whatever was set before, so guards of this type must not be
    // nested.
    ~CodePageGuard() { setCodePageForTesting("UTF-8"); }
};

TEST(ValueTextCodePage, CharactersTheCodePageLacksAreReplacedAndTheRestKept) {
    CodePageGuard codePage("EUC-JP");
    std::u16string text = u"表\U0001D11Ex";
    text += char16_t(0xDC00);  // an unpaired surrogate does not stop the conversion
    // Appended as a single character, since a zero inside an appended literal would end it.
    text.push_back(u'\0');
    text += u"y";
    // Seven bytes: C9 BD for the first character, a question mark for the one the code page lacks,
    // "x", a question mark for the lone surrogate, the zero, and "y". By reference the text ends
    // before the zero, which leaves five.
    EXPECT_EQ(valueToText(Variant::fromString(text)), std::string("\xC9\xBD?x?\0y", 7));
    Variant byRef = Variant::fromString(text);
    EXPECT_EQ(valueToText(Variant::byRef(VT_BSTR, &byRef)), std::string("\xC9\xBD?x?", 5));
}

TEST(ValueTextCodePage, Utf8ReplacesAnUnpairedSurrogate) {
    std::u16string text = u"a";
    text += char16_t(0xD800);
    text += u"b";
    // The lone surrogate becomes U+FFFD, the bytes EF BF BD. The literal is split because "b" is a
    // hexadecimal digit and would otherwise be read as part of the last escape.
    EXPECT_EQ(valueToText(Variant::fromString(text)), "a\xEF\xBF\xBD" "b");
}

}  // namespace

namespace {

// The same rules in UTF-8 (an export in an encoding of its own): nothing is
// narrowed to the code page on the way, whatever the code page is.
TEST(ValueTextCodePage, Utf8FormKeepsWhatTheCodePageLacks) {
    CodePageGuard codePage("EUC-JP");
    const UserLocaleGuard locale("ja_JP");
    // The second and the last character have no code in EUC-JP, so each becomes a question mark in
    // the code-page form, while the UTF-8 form keeps them. Numbers, dates and Booleans have plain
    // ASCII texts and come out the same in both.
    const std::u16string text = u"表\U0001D11Ex①";
    struct Case {
        const char* what;
        Variant value;
        std::string codePage, utf8;
    } cases[] = {
        {"a text", Variant::fromString(text), "\xC9\xBD?x?", "表\U0001D11Ex①"},
        {"a date", Variant::fromDate(36526.75), "2000/01/01 18:00:00", "2000/01/01 18:00:00"},
        {"a number", Variant::fromR8(1.5), "1.5", "1.5"},
        {"a Boolean", Variant::fromBool(true), "True", "True"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(valueToText(c.value), c.codePage);
        EXPECT_EQ(valueToText(c.value, TextForm::Utf8), c.utf8);
        // Starts with a text so that a call that wrote nothing, or only appended, would be
        // noticed; the Null below has to empty it too.
        std::string cell = "kept";
        fieldValueToCellText(c.value, cell, TextForm::Utf8);
        EXPECT_EQ(cell, c.utf8);
    }
    std::string cell = "kept";
    fieldValueToCellText(Variant::null(), cell, TextForm::Utf8);
    EXPECT_EQ(cell, "");
}

}  // namespace
