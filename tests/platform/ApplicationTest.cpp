#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/text/MessageFormat.h"
#include "platform/automation/Dispatch.h"
#include "platform/errors/Exception.h"
#include "support/ScriptedDialogs.h"

namespace {

using namespace platform;

TEST(ErrorDisplay, AddsAPeriodOnlyAfterACharacterAboveThePeriod) {
    struct Case {
        std::string message, shown;
    } cases[] = {
        {"ファイルが見つかりません。", "ファイルが見つかりません。."},
        {"(line 48)", "(line 48)"},
        {"ends in space ", "ends in space "},
        {"ends in period.", "ends in period."},
        {"dash-", "dash-"},  // '-' is below '.'
        {"slash/", "slash/."},
        {"abc", "abc."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(errorDisplayText(c.message), c.shown) << c.message;
}

TEST(ErrorDisplay, GuardShowsTheErrorWithTheApplicationTitleAndStopsThere) {
    testsupport::ScriptedDialogs dialogs;
    setApplicationTitle("Tabulon");
    bool after = false;
    guard([&] {
        throw EOleException("テーブルがありません");
        after = true;
    });
    guard([] { throw std::bad_alloc(); });
    guard([] { throw 42; });
    EXPECT_FALSE(after);
    ASSERT_EQ(dialogs.errors.size(), 3u);
    EXPECT_EQ(dialogs.errors[0].caption, "Tabulon");
    EXPECT_EQ(dialogs.errors[0].text, "テーブルがありません.");
    EXPECT_EQ(dialogs.errors[1].text, "メモリが足りません.");
}

TEST(StartUp, ErrorWhileCreatingTheMainWindowShowsTheStartUpBoxAndEndsWithOne) {
    testsupport::ScriptedDialogs dialogs;
    const int code = runApplication([]() -> std::unique_ptr<QWidget> { throw EOleError("作成できません"); });
    EXPECT_EQ(code, 1);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].caption, "アプリケーション エラー");
    EXPECT_EQ(dialogs.errors[0].owner, nullptr);
    const std::string& text = dialogs.errors[0].text;
    EXPECT_EQ(text.rfind("EOleError がモジュール ", 0), 0u) << text;
    EXPECT_NE(text.find(" で発生しました。\r\n作成できません.\r\n"), std::string::npos) << text;
    EXPECT_FALSE(apartmentEntered());
}

TEST(StartUp, StartUpTextKeepsAMessageThatEndsInAPeriod) {
    EXPECT_EQ(startupErrorText(EOleError("bad."), "tabulon", reinterpret_cast<const void*>(0x1A2B)),
              "EOleError がモジュール tabulon の 00001A2B で発生しました。\r\nbad.\r\n");
}

TEST(StartUp, ClosingTheMainWindowEndsWithZeroAndLeavesTheApartment) {
    testsupport::ScriptedDialogs dialogs;
    bool insideApartment = false;
    const int code = runApplication([&]() -> std::unique_ptr<QWidget> {
        insideApartment = apartmentEntered();
        auto window = std::make_unique<QWidget>();
        QTimer::singleShot(0, window.get(), [w = window.get()] { w->close(); });
        return window;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(insideApartment);
    EXPECT_FALSE(apartmentEntered());
    EXPECT_EQ(applicationTitle(), "Tabulon");
    EXPECT_TRUE(dialogs.errors.empty());
}

}  // namespace
