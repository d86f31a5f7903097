/*
 * Checks the conversions of currency, boolean and date values to text against fixed strings.
 * UserLocaleGuard sets the user locale for a scope, and the conversions are then called with
 * LOCALE_USER_DEFAULT and write into a UTF-16 text, which utf8 makes comparable and printable. A
 * failing conversion must return its error code and leave the text as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/automation/HResult.h"
#include "platform/automation/OleConversions.h"
#include "platform/text/OleDate.h"
#include "platform/automation/VariantChangeType.h"
#include "support/LocaleGuards.h"

namespace {

using namespace platform;
using testsupport::UserLocaleGuard;

std::string utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

// One second as a fraction of a day, since OLE dates count in days.
constexpr double kSecond = 1.0 / 86400;

struct CurrencyCase {
    // Counts ten-thousandths: 15000 is 1.5 and 1 is 0.0001.
    std::int64_t count;
    const char* point;  // with "." as the separator
    const char* comma;  // with ","
};

TEST(OleConversionsCurrency, ExactValueWithTheLocalesSeparator) {
    // Zeros at the end are dropped, and thousands are not grouped. The lowest value has no
    // positive counterpart in 64 bits, so negating it to write the digits would overflow; its last
    // digit is 8 where the highest value ends in 7.
    const CurrencyCase cases[] = {
        {0, "0", "0"},
        {10000, "1", "1"},
        {15000, "1.5", "1,5"},
        {123400, "12.34", "12,34"},
        {12345678, "1234.5678", "1234,5678"},
        {1, "0.0001", "0,0001"},
        {-1, "-0.0001", "-0,0001"},
        {-10000000, "-1000", "-1000"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807", "922337203685477,5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808", "-922337203685477,5808"},
    };
    for (const char* locale : {"ja_JP", "de_DE"}) {
        UserLocaleGuard guard(locale);
        const bool comma = std::string(locale) == "de_DE";
        for (const CurrencyCase& c : cases) {
            std::u16string text;
            ASSERT_EQ(VarBstrFromCy(c.count, LOCALE_USER_DEFAULT, 0, text), S_OK);
            EXPECT_EQ(utf8(text), comma ? c.comma : c.point) << locale << " " << c.count;
        }
    }
}

TEST(OleConversionsBool, TrueForAnyNonZeroValue) {
    // True is -1 by OLE convention, but any other non-zero value counts as well. The words are
    // English even though the tests run in a Japanese locale.
    const std::pair<std::int16_t, const char*> cases[] = {{0, "False"}, {-1, "True"}, {1, "True"}, {-32768, "True"}};
    for (const auto& [value, expected] : cases) {
        std::u16string text;
        ASSERT_EQ(VarBstrFromBool(value, LOCALE_USER_DEFAULT, 0, text), S_OK);
        EXPECT_EQ(utf8(text), expected) << value;
    }
}

TEST(OleConversionsLocale, OnlyTheUserDefaultLocaleIsKnown) {
    // Even 0x0411, the number for Japanese, is refused while the tests run in Japanese. The text
    // filled beforehand shows that a refusal writes nothing.
    std::u16string text = u"kept";
    EXPECT_EQ(VarBstrFromCy(1, 0x0411, 0, text), E_INVALIDARG);
    EXPECT_EQ(VarBstrFromDate(1, 0x0411, 0, text), E_INVALIDARG);
    EXPECT_EQ(VarBstrFromBool(1, 0x0411, 0, text), E_INVALIDARG);
    Variant target;
    EXPECT_EQ(VariantChangeTypeEx(target, Variant::fromI4(1), 0x0411, 0, VT_BSTR), E_INVALIDARG);
    EXPECT_EQ(utf8(text), "kept");
}

struct DateCase {
    // Whole days from 30 December 1899, with the time of day as the fraction.
    double value;
    const char* text;
};

void expectDates(const char* locale, std::initializer_list<DateCase> cases) {
    // Holds for the whole table and is undone on return, also when an assertion below leaves
    // early.
    UserLocaleGuard guard(locale);
    for (const DateCase& c : cases) {
        std::u16string text;
        ASSERT_EQ(VarBstrFromDate(c.value, LOCALE_USER_DEFAULT, 0, text), S_OK) << locale << " " << c.value;
        EXPECT_EQ(utf8(text), c.text) << locale << " " << c.value;
    }
}

TEST(OleConversionsDate, GeneralDateFormInJapanese) {
    // Value 2 is 1 January 1900 and 61 is 1 March: the 31 and 28 days between them leave no room
    // for a 29 February. In -1.25 the whole part goes one day back to 29 December, and the 0.25 is
    // still 6:00 in the morning.
    expectDates("ja_JP", {
        {0, "0:00:00"},                      // day zero: the time alone
        {0.5, "12:00:00"},
        {-0.25, "6:00:00"},                  // still day zero
        {1, "1899/12/31"},                   // midnight: the date alone
        {2, "1900/01/01"},
        {61, "1900/03/01"},
        {36526, "2000/01/01"},
        {36526.75, "2000/01/01 18:00:00"},
        {36526 + (13 * 3600 + 5 * 60 + 7) * kSecond, "2000/01/01 13:05:07"},
        {-1.25, "1899/12/29 6:00:00"},       // negative: days back, time forward
        {-1.75, "1899/12/29 18:00:00"},
        {-115858, "1582/10/15"},
        {-115859, "1582/10/14"},             // proleptic Gregorian
        {-109512, "1600/02/29"},
        {-72987, "1700/03/01"},
        {-657434, "0100/01/01"},             // the first day
        {-657434.5, "0100/01/01 12:00:00"},
        {2958465 + 86399 * kSecond, "9999/12/31 23:59:59"},  // the last second
    });
}

TEST(OleConversionsDate, RoundedToTheNearestSecond) {
    // Rounding can carry through every field. In -2.9999999 the day is -2, 28 December, and the
    // fraction comes to 86399.99 seconds; that rounds to 86400, a full day, so the result is
    // midnight on the 29th and the time is left out.
    expectDates("ja_JP", {
        {1 + 0.4 * kSecond, "1899/12/31"},
        {1 + 0.6 * kSecond, "1899/12/31 0:00:01"},
        {1 + 59.5 * kSecond, "1899/12/31 0:01:00"},
        {1 - 0.2 * kSecond, "1899/12/31"},   // 23:59:59.8 becomes the next midnight
        {-2.9999999, "1899/12/29"},          // 28 December 23:59:59.99 likewise
        {-1.9999999, "0:00:00"},             // and 29 December's becomes day zero
    });
}

TEST(OleConversionsDate, SameValuesInOtherLocales) {
    // The rules for leaving out the date or the time are the same here; only the patterns differ.
    // On the 12-hour clock midnight is written as 12:00:00 AM.
    expectDates("en_US", {
        {0, "12:00:00 AM"},
        {36526, "1/1/2000"},
        {36526.75, "1/1/2000 6:00:00 PM"},
        {-1.25, "12/29/1899 6:00:00 AM"},
        {2958465 + 86399 * kSecond, "12/31/9999 11:59:59 PM"},
    });
    expectDates("de_DE", {
        {0, "00:00:00"},
        {36526, "01.01.2000"},
        {36526.75, "01.01.2000 18:00:00"},
        {-1.25, "29.12.1899 06:00:00"},
        {2958465 + 86399 * kSecond, "31.12.9999 23:59:59"},
    });
    expectDates("C", {
        {0, "00:00:00"},
        {36526.75, "2000/01/01 18:00:00"},
        {-657434, "0100/01/01"},
    });
}

TEST(OleConversionsDate, OutsideTheCalendarIsAnOverflow) {
    // The lower limit applies to the whole day, not to the number: -657434.5 is noon on the first
    // day and valid, though it is less than -657434. The upper limit applies after rounding. A NaN
    // compares false with both limits, so a plain range check would let it through.
    const double cases[] = {
        -657435,                         // 31 December 99
        -657435.5,
        2958466,                         // 1 January 10000
        2958465 + 86399.6 * kSecond,     // rounds to 1 January 10000
        1e300,
        -1e300,
        std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
    };
    for (double value : cases) {
        std::u16string text = u"kept";
        EXPECT_EQ(VarBstrFromDate(value, LOCALE_USER_DEFAULT, 0, text), DISP_E_OVERFLOW) << value;
        EXPECT_EQ(utf8(text), "kept");
    }
}

TEST(OleConversionsDate, FollowsTheSystemLocaleWithoutAnOverride) {
    // No guard is set here, so the result depends on the environment; a wrong one is reported as
    // such before the conversion is tried.
    ASSERT_EQ(QLocale::system().name(), QStringLiteral("ja_JP")) << "the tests run in ja_JP.UTF-8";
    std::u16string text;
    ASSERT_EQ(VarBstrFromDate(36526.75, LOCALE_USER_DEFAULT, 0, text), S_OK);
    EXPECT_EQ(utf8(text), "2000/01/01 18:00:00");
}

TEST(OleConversionsSplitDate, FirstAndLastDays) {
    OleDateTime parts;
    ASSERT_TRUE(splitOleDate(kOleDateFirstDay, parts));
    EXPECT_EQ(parts.year, 100);
    EXPECT_EQ(parts.month, 1);
    EXPECT_EQ(parts.day, 1);
    // Half a day past the number of the last day is still within that day, at noon.
    ASSERT_TRUE(splitOleDate(kOleDateLastDay + 0.5, parts));
    EXPECT_EQ(parts.year, 9999);
    EXPECT_EQ(parts.month, 12);
    EXPECT_EQ(parts.day, 31);
    EXPECT_EQ(parts.hour, 12);
}

}  // namespace
