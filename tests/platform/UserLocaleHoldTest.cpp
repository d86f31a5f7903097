#include <gtest/gtest.h>

#include <QString>

#include "platform/automation/HResult.h"
#include "platform/automation/OleConversions.h"
#include "platform/text/OleDate.h"
#include "platform/locale/UserLocale.h"
#include "support/LocaleGuards.h"

namespace {

using namespace platform;
using testsupport::UserLocaleGuard;

std::string currency(std::int64_t count) {
    std::u16string text;
    EXPECT_EQ(VarBstrFromCy(count, LOCALE_USER_DEFAULT, 0, text), S_OK);
    return QString::fromStdU16String(text).toStdString();
}

std::string date(double value) {
    std::u16string text;
    EXPECT_EQ(VarBstrFromDate(value, LOCALE_USER_DEFAULT, 0, text), S_OK);
    return QString::fromStdU16String(text).toStdString();
}

// A hold keeps the settings read when it was made, for the decimal point and
// the date patterns alike, through nested holds; once the last one ends the
// conversions follow the settings in force again.
TEST(UserLocaleHold, ConversionsKeepTheSettingsReadWhenTheHoldBegan) {
    UserLocaleGuard guard("de_DE");
    const QLocale german("de_DE"), japanese("ja_JP");
    EXPECT_EQ(currency(15000), "1,5");
    EXPECT_EQ(date(36526), "01.01.2000");
    {
        const UserLocaleHold hold;
        const std::uint64_t generation = userLocaleGeneration();
        setUserLocaleForTesting(&japanese);
        EXPECT_EQ(currency(15000), "1,5");
        EXPECT_EQ(date(36526), "01.01.2000");
        {
            const UserLocaleHold inner;
            EXPECT_EQ(userDecimalPoint(), QString(","));
        }
        EXPECT_EQ(userLocale().name(), german.name());
        EXPECT_EQ(userLocaleGeneration(), generation);
    }
    EXPECT_EQ(currency(15000), "1.5");
    EXPECT_EQ(date(36526), "2000/01/01");
    EXPECT_NE(userLocaleGeneration(), userLocaleGeneration());
    setUserLocaleForTesting(&german);
    EXPECT_EQ(date(36526), "01.01.2000");
}

}  // namespace
