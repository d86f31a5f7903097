/*
 * Runs the message, password and file dialogs and checks their captions, default buttons, size,
 * position and results. A modal dialog blocks inside exec(), so the tests queue the user's answer
 * on a zero timer first and let the dialog's own event loop deliver it. Every queued answer has to
 * end its dialog, or the test would never return. The file filter tests check the conversion to
 * Qt's filter list alone, and then in a QFileDialog that is really open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "platform/text/CodePage.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PasswordDialog.h"

namespace {

using namespace platform;

TEST(MessageDialog, CaptionsButtonsAndDefaultButtonByKind) {
    struct Case {
        MsgDlgType type;
        std::vector<MsgDlgBtn> buttons;
        const char* caption;
        // No default is passed to these dialogs, and in each case the first button listed becomes
        // it.
        const char* defaultCaption;
    } cases[] = {
        {MsgDlgType::Warning, {MsgDlgBtn::OK}, "警告", "OK"},
        {MsgDlgType::Information, {MsgDlgBtn::OK}, "情報", "OK"},
        {MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::Cancel}, "確認", "はい(&Y)"},
    };
    for (const Case& c : cases) {
        MessageDialog dialog("\r\n保存終了", c.type, c.buttons, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        ASSERT_NE(dialog.defaultButton(), nullptr);
        EXPECT_EQ(dialog.defaultButton()->text(), QString::fromUtf8(c.defaultCaption));
        EXPECT_TRUE(dialog.defaultButton()->isDefault());
        const auto buttons = dialog.findChildren<QPushButton*>();
        EXPECT_EQ(buttons.size(), static_cast<qsizetype>(c.buttons.size()));
        // Buttons share one width although their captions differ in length, as with Yes and
        // Cancel.
        for (QPushButton* b : buttons) EXPECT_EQ(b->width(), buttons.front()->width());
    }
    MessageDialog confirm("x", MsgDlgType::Confirmation, {MsgDlgBtn::Yes, MsgDlgBtn::Cancel}, nullptr);
    EXPECT_EQ(confirm.button(MsgDlgBtn::Cancel)->text(), QString::fromUtf8("キャンセル"));
}

// The timer is set before exec() but fires only once the dialog's event loop runs, so the answer
// meets an open dialog. With the dialog as its context, the call is dropped if the dialog is
// destroyed first.
int runAndAnswer(MessageDialog& dialog, const std::function<void()>& answer) {
    QTimer::singleShot(0, &dialog, answer);
    return dialog.exec();
}

TEST(MessageDialog, EscapeAndCloseBoxAnswerCancelButtonsAnswerTheirResult) {
    // An answer ends its dialog, so each way of answering gets a fresh one.
    auto make = [] {
        return std::make_unique<MessageDialog>("path\r\nは存在します。上書きしますか", MsgDlgType::Confirmation,
                                               std::vector<MsgDlgBtn>{MsgDlgBtn::Yes, MsgDlgBtn::Cancel}, nullptr);
    };
    auto d1 = make();
    EXPECT_EQ(runAndAnswer(*d1, [&] { QTest::keyClick(d1.get(), Qt::Key_Escape); }), mrCancel);
    auto d2 = make();
    EXPECT_EQ(runAndAnswer(*d2, [&] { d2->close(); }), mrCancel);
    auto d3 = make();
    // Return goes to the default button, which is Yes because no other default was named.
    EXPECT_EQ(runAndAnswer(*d3, [&] { QTest::keyClick(d3.get(), Qt::Key_Return); }), mrYes);
    auto d4 = make();
    EXPECT_EQ(runAndAnswer(*d4, [&] { d4->button(MsgDlgBtn::Cancel)->click(); }), mrCancel);
    MessageDialog ok("\r\nテーブルが選択されていません", MsgDlgType::Warning, {MsgDlgBtn::OK}, nullptr);
    // With OK as the sole button, Return gives mrOk.
    EXPECT_EQ(runAndAnswer(ok, [&] { QTest::keyClick(&ok, Qt::Key_Return); }), mrOk);
}

// A question whose default is No (the export of a table not shown whole):
// Return, Escape and the close box answer No; Yes only when chosen.
TEST(MessageDialog, AQuestionWithNoAsItsDefaultAnswersNoUnlessYesIsChosen) {
    // The last argument names the default. Without it a dialog that lists Yes first would answer
    // Yes to Return, as the test above shows.
    auto make = [] {
        return std::make_unique<MessageDialog>("テーブル 'big' の読み込みは中止されました", MsgDlgType::Warning,
                                               std::vector<MsgDlgBtn>{MsgDlgBtn::Yes, MsgDlgBtn::No}, nullptr,
                                               MsgDlgBtn::No);
    };
    auto shown = make();
    EXPECT_EQ(shown->windowTitle(), QString::fromUtf8("警告"));
    EXPECT_EQ(shown->button(MsgDlgBtn::Yes)->text(), QString::fromUtf8("はい(&Y)"));
    EXPECT_EQ(shown->button(MsgDlgBtn::No)->text(), QString::fromUtf8("いいえ(&N)"));
    // An ASSERT, since the Return case below rests on No being the default.
    ASSERT_EQ(shown->defaultButton(), shown->button(MsgDlgBtn::No));
    const std::vector<std::pair<const char*, std::function<void(MessageDialog&)>>> answers = {
        {"Return", [](MessageDialog& d) { QTest::keyClick(&d, Qt::Key_Return); }},
        {"Escape", [](MessageDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](MessageDialog& d) { d.close(); }},
        {"the No button", [](MessageDialog& d) { d.button(MsgDlgBtn::No)->click(); }},
    };
    for (const auto& [name, answer] : answers) {
        auto d = make();
        // The lambda may hold d by reference because exec() returns before d goes out of scope.
        EXPECT_EQ(runAndAnswer(*d, [&] { answer(*d); }), mrNo) << name;
    }
    auto yes = make();
    EXPECT_EQ(runAndAnswer(*yes, [&] { yes->button(MsgDlgBtn::Yes)->click(); }), mrYes);
}

// The password dialog: a masked entry whose text is handed over once.
TEST(PasswordDialog, MasksItsEntryAndHandsThePasswordOverOnce) {
    PasswordDialog dialog("データベース 'x.mdb' はパスワードで保護されています。\r\nパスワード:", nullptr);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("パスワード"));
    EXPECT_EQ(dialog.entry()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.okButton()->isDefault());
    // Fills in the entry and accepts from within the event loop that exec() starts below.
    QTimer::singleShot(0, &dialog, [&] {
        dialog.entry()->setText(QString::fromUtf8("秘密-42"));
        dialog.okButton()->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.takePassword(), "秘密-42");
    // Taking the password has emptied the entry, so a second reading finds nothing there.
    EXPECT_EQ(dialog.entry()->text(), QString());
    PasswordDialog cancelled("x", nullptr);
    QTimer::singleShot(0, &cancelled, [&] { QTest::keyClick(&cancelled, Qt::Key_Escape); });
    EXPECT_EQ(cancelled.exec(), QDialog::Rejected);
}

TEST(MessageDialog, WrapsLongTextWithinHalfTheScreenAndIsCentred) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::string longText;
    // Makes 300 characters with spaces to break at, so that the text has to wrap instead of
    // widening the dialog.
    for (int i = 0; i < 60; ++i) longText += "word ";
    MessageDialog dialog(longText, MsgDlgType::Information, {MsgDlgBtn::OK}, nullptr);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("message"));
    ASSERT_NE(label, nullptr);
    // Two pixels are allowed beyond half the screen.
    EXPECT_LE(label->width(), screen.width() / 2 + 2);
    EXPECT_TRUE(label->wordWrap());
    // QRect::center() gives whole pixels, so the two centres may lie one pixel apart.
    EXPECT_LE(std::abs(dialog.geometry().center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(dialog.geometry().center().y() - screen.center().y()), 1);
}

// The filter text alternates descriptions and patterns, parted by a bar; semicolons between
// patterns become the spaces Qt expects. A description that already ends in its own patterns stays
// as it is, while "All" with *.mdb;*.tsv is shown as "All (*.mdb *.tsv)".
TEST(FileDialogFilters, DescriptionShownOnceWithItsPatterns) {
    struct Case {
        const char* filter;
        QStringList shown;
    } cases[] = {
        {"Access2000(*.mdb)|*.mdb", {QStringLiteral("Access2000(*.mdb)")}},
        {"タブ区切りテキストファイル(*.tsv)|*.tsv", {QString::fromUtf8("タブ区切りテキストファイル(*.tsv)")}},
        // A description without its patterns gets them.
        {"Text|*.txt", {QStringLiteral("Text (*.txt)")}},
        {"Access2000(*.mdb)|*.mdb|All|*.mdb;*.tsv", {QStringLiteral("Access2000(*.mdb)"), QStringLiteral("All (*.mdb *.tsv)")}},
        // Other patterns in the description than the filter's own.
        {"Old(*.mde)|*.mdb", {QStringLiteral("Old(*.mde) (*.mdb)")}},
    };
    for (const Case& c : cases) EXPECT_EQ(fileDialogFilters(T(c.filter)), c.shown) << c.filter;
}

TEST(FileDialogFilters, TheRealDialogShowsEachFilterOnceAndMatchesItsFiles) {
    // The dialog's filter box holds the description as it is.
    QTimer::singleShot(0, [] {
        // The dialog is made inside executeFileDialog and never handed out, so it is looked up
        // among the open top-level windows.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Access2000(*.mdb)")});
                auto* box = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                EXPECT_NE(box, nullptr);
                // EXPECT and this test stand in place of an ASSERT, which would return before
                // reject() and leave the dialog open for good.
                if (box != nullptr) {
                    EXPECT_EQ(box->currentText(), QStringLiteral("Access2000(*.mdb)"));
                }
                // Ends the dialog's event loop, so that executeFileDialog below returns, with
                // false for a dialog that was not accepted.
                dialog->reject();
            }
        }
    });
    FileDialogSettings settings;
    settings.filter = "Access2000(*.mdb)|*.mdb";
    // Blocks until the queued lambda above has found and rejected the dialog.
    EXPECT_FALSE(real::executeFileDialog(settings, nullptr));
}

TEST(MessageDialog, IsAtLeastWideEnoughForItsCaption) {
    for (MsgDlgType type : {MsgDlgType::Warning, MsgDlgType::Information, MsgDlgType::Confirmation}) {
        MessageDialog dialog("\r\n保存終了", type, {MsgDlgBtn::OK}, nullptr);
        const int caption = dialog.fontMetrics().horizontalAdvance(dialog.windowTitle());
        // The dialog's own font is passed, since the width a caption needs depends on it.
        EXPECT_GE(dialog.width(), MessageDialog::minimumWidthFor(dialog.windowTitle(), dialog.font()));
        // The minimum must leave more than 100 pixels beside the caption's own text.
        EXPECT_GT(MessageDialog::minimumWidthFor(dialog.windowTitle(), dialog.font()), caption + 100);
    }
}

}  // namespace
