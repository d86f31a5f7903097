/*
 * Checks the value texts produced when the platform's conversion functions are absent. Each test
 * empties the entries of the shared conversion table, which sends valueToText down its own
 * replacement routes, and the entries come back when the test ends. The results differ on purpose
 * from those with the functions present, for example "-1" instead of "True", so expected texts
 * must not be copied between the two sets of tests.
 */
#include <gtest/gtest.h>

#include <limits>

#include "db/ValueText.h"
#include "platform/CodePage.h"
#include "platform/ConversionEntryPoints.h"
#include "platform/Exception.h"
#include "platform/HResult.h"
#include "support/LocaleGuards.h"

namespace {

using namespace platform;
using db::valueToText;
using testsupport::ThreadNumericLocale;
using testsupport::UserLocaleGuard;

// Empties the table's entries for the length of a test; the full table comes
// back on the way out.
struct WithoutEntryPoints {
    // The reference changes the shared table itself, so the entries are gone for all code until
    // the destructor runs.
    WithoutEntryPoints() {
        ConversionEntryPoints& table = conversionsForTesting();
        table.varBstrFromCy = nullptr;
        table.varBstrFromDate = nullptr;
        table.varBstrFromBool = nullptr;
        table.variantChangeTypeEx = nullptr;
    }
    ~WithoutEntryPoints() { resetConversionsForTesting(); }
};

TEST(ValueTextFallbacks, CurrencyInTheGeneralNumberFormat) {
    WithoutEntryPoints absent;
    UserLocaleGuard locale("de_DE");  // not used: the separator is the program's
    // Currency is a whole number of ten-thousandths: 15000 is 1.5 and 1 is 0.0001. The text has at
    // most 15 significant digits, so the largest value, 922337203685477.5807, is rounded to
    // 922337203685478.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"},
        {15000, "1.5"},
        {1, "0.0001"},
        {-123456, "-12.3456"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685478"},
    };
    for (const auto& [count, text] : cases) EXPECT_EQ(valueToText(Variant::fromCy(count)), text) << count;

    ThreadNumericLocale german("de_DE.UTF-8");
    if (!german.ok()) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
    // The separator is stored when it is read, so this has to follow the change of locale; before
    // it the text would still have a point.
    readDecimalSeparator();
    EXPECT_EQ(valueToText(Variant::fromCy(15000)), "1,5");
}

TEST(ValueTextFallbacks, DateAsShortDateAndTimeUnlessMidnight) {
    WithoutEntryPoints absent;
    struct Case {
        const char* locale;
        double value;
        const char* text;
    };
    // Day 0 is 30 December 1899 and the fraction is the part of the day, so 0.25 is 6:00 and
    // 36526.75 is 18:00 on 1 January 2000. At midnight the time is left out, and day 0 still shows
    // its date. The year has as many digits as the locale's short date, which is why 1899 reads
    // "99" in en_US.
    const Case cases[] = {
        {"ja_JP", 0, "1899/12/30"},
        {"ja_JP", 0.25, "1899/12/30 6:00:00"},
        {"ja_JP", 36526, "2000/01/01"},
        {"ja_JP", 36526.75, "2000/01/01 18:00:00"},
        {"en_US", 36526.75, "1/1/00 6:00:00 PM"},
        {"en_US", 0, "12/30/99"},
        {"de_DE", 36526.75, "01.01.00 18:00:00"},
    };
    for (const Case& c : cases) {
        UserLocaleGuard locale(c.locale);
        EXPECT_EQ(valueToText(Variant::fromDate(c.value)), c.text) << c.locale << " " << c.value;
    }
    try {
        valueToText(Variant::fromDate(1e10));
        ADD_FAILURE() << "no error";
    } catch (const EVariantOverflowError& e) {
        EXPECT_EQ(e.message(), T("Date 型から OleStr 型へのバリアント型変換でのオーバーフローエラー"));
    }
}

TEST(ValueTextFallbacks, BooleanAsMinusOneOrZero) {
    WithoutEntryPoints absent;
    EXPECT_EQ(valueToText(Variant::fromBool(true)), "-1");
    EXPECT_EQ(valueToText(Variant::fromBool(false)), "0");
    Variant one;
    one.vt = VT_BOOL;
    // Any value other than zero counts as true, not just the -1 normally stored for it.
    one.boolVal = 1;
    EXPECT_EQ(valueToText(one), "-1");
}

TEST(ValueTextFallbacks, CoercionWithoutTheLocaleArgument) {
    WithoutEntryPoints absent;
    UserLocaleGuard locale("ja_JP");
    Decimal d;
    // The scale is the number of decimal places: 12345 with scale 2 is 123.45.
    d.scale = 2;
    d.lo64 = 12345;
    EXPECT_EQ(valueToText(Variant::fromDecimal(d)), "123.45");
    // The bytes are read in pairs as UTF-16 with the low byte first, and the text ends at the
    // first zero pair, so the "x" after it is lost.
    EXPECT_EQ(valueToText(Variant::fromBytes({'o', 0, 'k', 0, 0, 0, 'x', 0})), "ok");
    try {
        valueToText(Variant::fromError(E_FAIL));
        ADD_FAILURE() << "no error";
    } catch (const EVariantTypeCastError& e) {
        EXPECT_EQ(e.message(), T("Error型から String 型へのバリアント型変換はできません"));
    }
}

}  // namespace
