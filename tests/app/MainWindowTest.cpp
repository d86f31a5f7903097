/*
 * Checks the main window TForm1 as a user meets it: the layout of its controls, its menus, its
 * shortcuts and how it closes. The fixture builds a new form for each test and waits until it is
 * active, so no state passes from one test to the next through the form. The shortcut tests count
 * triggered signals of the menu actions, with scripted dialogs or a real modal one in front. The
 * locale test works without the fixture; it changes the environment of the whole process and has
 * to put it back.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/Unit1.h"
#include "platform/ui/Anchors.h"
#include "platform/text/DecimalSeparator.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageDialog.h"
#include "support/ScriptedDialogs.h"

namespace {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>();
        form->show();
        form->activateWindow();
        // Qt delivers a window's shortcuts only while that window is active, so the key tests
        // would mean nothing without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowTest, DesignedWindowAndControls) {
    EXPECT_EQ(form->windowTitle(), QStringLiteral("tabulon"));
    EXPECT_EQ(form->clientArea()->size(), QSize(426, 366));
    EXPECT_EQ(form->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_FALSE(form->windowIcon().isNull());
    EXPECT_EQ(form->edtFileName->geometry(), QRect(16, 16, 357, 21));
    EXPECT_TRUE(form->edtFileName->isReadOnly());
    EXPECT_EQ(form->btnFileSet->geometry(), QRect(379, 16, 30, 23));
    EXPECT_EQ(form->btnFileSet->text(), QStringLiteral("..."));
    EXPECT_EQ(form->LboxTableName->geometry(), QRect(16, 43, 121, 286));
    EXPECT_EQ(form->sgTableView->geometry(), QRect(143, 45, 266, 284));
    // The bar closes off the client area: 347 + 19 gives its height of 366, and the width is the
    // full 426.
    EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, 347, 426, 19));
    EXPECT_TRUE(form->StatusBar1->isSizeGripEnabled());
    EXPECT_EQ(form->sgTableView->colCount(), 5);
    EXPECT_EQ(form->sgTableView->rowCount(), 2);
    EXPECT_EQ(form->LboxTableName->itemCount(), 0);
    EXPECT_EQ(form->StatusBar1->panelText(0), "");
    // Tab order: the path, its button, the list, the grid.
    EXPECT_EQ(form->edtFileName->nextInFocusChain(), form->btnFileSet);
    EXPECT_EQ(form->btnFileSet->nextInFocusChain(), form->LboxTableName);
}

TEST_F(MainWindowTest, ResizingMovesAndStretchesTheControls) {
    form->resize(form->width() + 100, form->height() + 50);
    // Lets layout events that are still queued run before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(form->clientArea()->size(), QSize(526, 416));
    // The growth of 100 by 50 is shared out by control. The path widens from 357 to 457, while its
    // button keeps its size and moves from 379 to 479.
    EXPECT_EQ(form->edtFileName->geometry(), QRect(16, 16, 457, 21));
    EXPECT_EQ(form->btnFileSet->geometry(), QRect(479, 16, 30, 23));
    // The list only grows in height, 286 to 336. The grid takes both, and the status bar widens
    // and moves down from 347 to 397.
    EXPECT_EQ(form->LboxTableName->geometry(), QRect(16, 43, 121, 336));
    EXPECT_EQ(form->sgTableView->geometry(), QRect(143, 45, 366, 334));
    EXPECT_EQ(form->StatusBar1->geometry(), QRect(0, 397, 526, 19));
}

TEST_F(MainWindowTest, MenuItemsCaptionsAndShortcuts) {
    QList<QAction*> top = form->MainMenu1->actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), QString::fromUtf8("ファイル(&F)"));
    EXPECT_EQ(top[1]->text(), QString::fromUtf8("ツール(&T)"));
    // A hidden menu keeps its place among the actions, so the count of three above includes it.
    EXPECT_FALSE(top[1]->isVisible());
    EXPECT_EQ(top[2]->text(), QString::fromUtf8("ヘルプ(&H)"));
    QList<QAction*> file = form->mnuFile->actions();
    ASSERT_EQ(file.size(), 5);
    EXPECT_EQ(file[0], form->O1);
    EXPECT_EQ(file[0]->text(), QString::fromUtf8("開く...(&O)"));
    EXPECT_EQ(file[0]->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_TRUE(file[1]->isSeparator());
    EXPECT_EQ(file[1], form->N2);
    EXPECT_EQ(file[2]->text(), QString::fromUtf8("TSVファイル出力...(&S)"));
    EXPECT_EQ(file[2]->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_TRUE(file[3]->isSeparator());
    EXPECT_EQ(file[4]->text(), QString::fromUtf8("終了(&X)"));
    EXPECT_EQ(form->mnuAutoSizeCol->text(), QString::fromUtf8("列幅自動調整"));
    EXPECT_TRUE(form->mnuAutoSizeCol->isChecked());
    // Triggering a checkable action normally flips its mark; this one has to be checked still
    // afterwards.
    form->mnuAutoSizeCol->trigger();
    EXPECT_TRUE(form->mnuAutoSizeCol->isChecked());
    EXPECT_EQ(form->mnuAbout->text(), QString::fromUtf8("情報(&A)"));
}

TEST_F(MainWindowTest, ShortcutsActWhicheverControlHasTheFocus) {
    testsupport::ScriptedDialogs dialogs;  // the commands' dialogs are cancelled
    QSignalSpy open(form->O1, &QAction::triggered);
    QSignalSpy save(form->SVP1, &QAction::triggered);
    const QList<QWidget*> controls = {form->edtFileName, form->btnFileSet, form->LboxTableName, form->sgTableView};
    for (QWidget* control : controls) {
        control->setFocus();
        QApplication::processEvents();
        // The key goes to the widget that really has the focus, which may be a child or a focus
        // proxy of `control`.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    }
    EXPECT_EQ(open.count(), controls.size());
    EXPECT_EQ(save.count(), controls.size());
    // Four dialogs for eight shortcuts: Ctrl+S triggers its action too, but with no table shown it
    // asks for no file.
    EXPECT_EQ(dialogs.fileDialogs.size(), static_cast<std::size_t>(controls.size()));
}

TEST_F(MainWindowTest, ShortcutsAreInertWhileAModalWindowIsOpen) {
    QSignalSpy open(form->O1, &QAction::triggered);
    platform::MessageDialog dialog("x", platform::MsgDlgType::Information, {platform::MsgDlgBtn::OK}, form.get());
    // exec() blocks until the dialog ends, so the keys are sent from a timer that fires inside its
    // event loop. Without the accept() at the end, exec() would not return.
    QTimer::singleShot(0, &dialog, [&] {
        // One key goes to the blocked window and one to the dialog in front, since the shortcut
        // could be reached by either way.
        QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(&dialog, Qt::Key_O, Qt::ControlModifier);
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(open.count(), 0);
}

TEST_F(MainWindowTest, ExitClosesTheWindowWithoutAQuestion) {
    form->mnuExit->trigger();
    // No events are processed in between, so the window has to close within trigger() itself.
    EXPECT_FALSE(form->isVisible());
}

}  // namespace

namespace {

TEST(MainWindowLocale, LocaleChangeReadsTheDecimalSeparatorAgain) {
    TForm1 form;
    const char* before = std::getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer from getenv. An unset variable
    // is saved as an empty string, which POSIX locale lookup treats the same way.
    const std::string saved = before != nullptr ? before : "";
    platform::readDecimalSeparator();
    // The test needs a starting locale with a point; otherwise the change to a comma would prove
    // nothing.
    ASSERT_EQ(platform::decimalSeparator(), '.');
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(&form, &change);
    EXPECT_EQ(platform::decimalSeparator(), ',');
    // The variable is restored before the second event, so that the event reads the old locale and
    // later tests in this process find it again. The check above is an EXPECT, so this line is
    // reached even when it fails.
    setenv("LC_ALL", saved.c_str(), 1);
    QApplication::sendEvent(&form, &change);
    EXPECT_EQ(platform::decimalSeparator(), '.');
}

}  // namespace
