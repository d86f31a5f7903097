#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

#include "about/About.h"
#include "app/Unit1.h"
#include "platform/files/ProgramFile.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/version/VersionBlock.h"
#include "support/ObjCopy.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSupport.h"

namespace {

using platform::version::VersionInfo;

const std::string kProgram = TABULON_PROGRAM_FILE;

std::string assertionText(int line) {
    return std::string("アサート失敗 (") + TABULON_ABOUT_SOURCE + ", " + std::to_string(line) + " 行)";
}

// A block with its strings in the string table `table`, with or without
// "FileVersion", and an English translation entry (which is not consulted).
VersionInfo variantOfTheProgramsBlock(std::u16string table, bool withFileVersion) {
    VersionInfo info;
    info.fixed.fileVersionMS = 0x00010000;
    info.stringTable = std::move(table);
    info.strings = {{u"CompanyName", u""}, {u"ProductVersion", u"1.0.0.0"}};
    if (withFileVersion) info.strings.insert(info.strings.begin() + 1, {u"FileVersion", u"1.0.0.0"});
    info.translations = {{0x0409, 0x04B0}};
    return info;
}

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setApplicationTitle(platform::T("Tabulon")); }
    void TearDown() override { platform::setProgramFileNameForTesting(""); }

    // A copy of the program made by objcopy with `options`.
    std::string programCopy(const std::string& name, const std::vector<std::string>& options) {
        const std::string copy = dir.file(name);
        EXPECT_EQ(testsupport::objcopy(options, kProgram, copy), "");
        return copy;
    }
    std::string withoutVersionSection() {
        return programCopy("no-version", {"--remove-section", TABULON_VERSION_SECTION});
    }
    std::string withBlock(const std::string& name, const VersionInfo& info) {
        const std::string block = dir.file(name + ".bin");
        testsupport::writeFile(block, platform::version::buildVersionBlock(info));
        return programCopy(name, {"--update-section", std::string(TABULON_VERSION_SECTION) + "=" + block});
    }

    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(AboutBoxTest, ShowsTheVersionOfTheProgramFile) {
    platform::setProgramFileNameForTesting(kProgram);
    QWidget owner;
    TAboutBox box(&owner);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(box.Version->text(), QStringLiteral("Version " TABULON_FILE_VERSION));
    // The label widens to its new text.
    EXPECT_EQ(box.Version->size(), box.Version->sizeHint());
    EXPECT_GT(box.Version->width(), box.Version->fontMetrics().horizontalAdvance(QStringLiteral("Version 1.00")));
    EXPECT_EQ(box.Version->pos(), QPoint(128, 22));
}

TEST_F(AboutBoxTest, AFailureIsShownAtOnceAndTheBoxOpensWithTheDesignedVersion) {
    struct Case {
        const char* what;
        std::string program;
        int line;
    } cases[] = {
        {"no version section", withoutVersionSection(), 48},
        {"no such file", dir.file("missing"), 48},
        {"strings in another block", withBlock("english", variantOfTheProgramsBlock(u"040904B0", true)), 50},
        {"no FileVersion", withBlock("no-file-version", variantOfTheProgramsBlock(u"041103A4", false)), 50},
    };
    // A copy made the same way with FileVersion in the right table is read:
    // the failures below come from what the blocks hold.
    platform::setProgramFileNameForTesting(withBlock("control", variantOfTheProgramsBlock(u"041103A4", true)));
    {
        QWidget owner;
        TAboutBox box(&owner);
        ASSERT_TRUE(dialogs.errors.empty());
        EXPECT_EQ(box.Version->text(), QStringLiteral("Version 1.0.0.0"));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.errors.clear();
        platform::setProgramFileNameForTesting(c.program);
        QWidget owner;
        owner.show();
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        TAboutBox box(&owner);
        // Shown while the box was being made, before it opens.
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].caption, "Tabulon");
        EXPECT_EQ(dialogs.errors[0].text, assertionText(c.line));
        EXPECT_EQ(dialogs.errors[0].owner, &owner);
        EXPECT_EQ(box.Version->text(), QStringLiteral("Version 1.00"));
        EXPECT_EQ(box.Version->size(), box.Version->sizeHint());
        box.show();
        EXPECT_TRUE(box.isVisible());
    }
}

TEST_F(AboutBoxTest, DesignedWindowAndControls) {
    platform::setProgramFileNameForTesting(kProgram);
    QWidget owner;
    TAboutBox box(&owner);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));

    EXPECT_EQ(box.windowTitle(), QStringLiteral("Tabulon"));
    EXPECT_EQ(box.size(), QSize(279, 146));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box.parentWidget(), &owner);

    EXPECT_EQ(box.font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(box.font().pixelSize(), 12);
    // That font is not on Linux systems: a Japanese proportional Gothic
    // stands in for it.
    const QFontInfo shown(box.Label10->font());
    EXPECT_FALSE(shown.fixedPitch()) << shown.family().toStdString();
    EXPECT_TRUE(QFontDatabase::writingSystems(shown.family()).contains(QFontDatabase::Japanese))
        << shown.family().toStdString();

    EXPECT_EQ(box.ProgramIcon->geometry(), QRect(24, 10, 32, 32));
    EXPECT_EQ(box.ProgramIcon->pixmap().size(), QSize(32, 32));
    EXPECT_TRUE(box.ProgramIcon->hasScaledContents());

    struct Label {
        QLabel* label;
        QPoint at;
        bool bold;
        QString text;  // empty: ours to choose, but not empty
    } labels[] = {
        {box.ProductName, {70, 22}, true, QStringLiteral("Tabulon")},
        {box.Version, {128, 22}, true, QStringLiteral("Version " TABULON_FILE_VERSION)},
        {box.Copyright, {24, 54}, false, {}},
        {box.Label10, {40, 72}, false, QString::fromUtf8("プログラム")},
        {box.Label1, {56, 90}, false, {}},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.label->objectName().toStdString());
        EXPECT_EQ(l.label->pos(), l.at);
        EXPECT_EQ(l.label->font().bold(), l.bold);
        EXPECT_EQ(l.label->font().pixelSize(), 12);
        if (!l.text.isEmpty()) {
            EXPECT_EQ(l.label->text(), l.text);
        }
        EXPECT_FALSE(l.label->text().isEmpty());
        EXPECT_EQ(l.label->size(), l.label->sizeHint());
        EXPECT_LE(l.label->geometry().right(), box.width());
    }

    EXPECT_EQ(box.OKButton->geometry(), QRect(196, 112, 58, 21));
    EXPECT_EQ(box.OKButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box.OKButton->isDefault());
    EXPECT_EQ(QApplication::focusWidget(), box.OKButton);
    for (QWidget* w : box.findChildren<QWidget*>()) {
        if (w != box.OKButton) {
            EXPECT_EQ(w->focusPolicy(), Qt::NoFocus) << w->objectName().toStdString();
        }
    }
    QTest::keyClick(box.OKButton, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), box.OKButton);
}

TEST_F(AboutBoxTest, EnterSpaceTheCloseBoxAndAltF4CloseItEscapeDoesNot) {
    platform::setProgramFileNameForTesting(kProgram);
    struct Case {
        const char* what;
        std::function<void(TAboutBox&)> act;
        bool closes;
    } cases[] = {
        {"Escape", [](TAboutBox&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }, false},
        {"Enter", [](TAboutBox&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }, true},
        {"keypad Enter",
         [](TAboutBox&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier); }, true},
        {"Space", [](TAboutBox& b) { QTest::keyClick(b.OKButton, Qt::Key_Space); }, true},
        {"click", [](TAboutBox& b) { QTest::mouseClick(b.OKButton, Qt::LeftButton); }, true},
        {"Alt+F4", [](TAboutBox& b) { QTest::keyClick(&b, Qt::Key_F4, Qt::AltModifier); }, true},
        {"close box", [](TAboutBox& b) { b.close(); }, true},
    };
    QWidget owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TAboutBox box(&owner);
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
        ASSERT_EQ(QApplication::focusWidget(), box.OKButton);
        c.act(box);
        EXPECT_EQ(box.isVisible(), !c.closes);
    }
}

TEST_F(AboutBoxTest, CentredOverTheOwnerWithIntegerDivisionButNotOffTheDesktop) {
    platform::setProgramFileNameForTesting(kProgram);
    const QPoint d = QGuiApplication::primaryScreen()->virtualGeometry().topLeft();
    // Outer frames: the owner's is the box's grown by `grow`; the box goes to
    // the owner's top left moved by `moved`, or to the desktop's edge.
    struct Case {
        QPoint owner;
        QSize grow;
        QPoint box;
    } cases[] = {
        {d + QPoint(100, 80), QSize(222, 155), d + QPoint(100 + 111, 80 + 77)},
        // A smaller owner: the division rounds towards zero.
        {d + QPoint(300, 200), QSize(-179, -95), d + QPoint(300 - 89, 200 - 47)},
        // Near the desktop's left and top edges: kept on it.
        {d + QPoint(20, 10), QSize(-179, -95), d},
        {d + QPoint(20, 300), QSize(-179, -95), d + QPoint(0, 300 - 47)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.owner.x() << "," << c.owner.y());
        QWidget owner;
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        const QMargins frame(owner.geometry().left() - owner.frameGeometry().left(),
                             owner.geometry().top() - owner.frameGeometry().top(),
                             owner.frameGeometry().right() - owner.geometry().right(),
                             owner.frameGeometry().bottom() - owner.geometry().bottom());
        const QSize boxFrame = QRect(QPoint(), QSize(279, 146)).marginsAdded(frame).size();
        owner.setGeometry(QRect(c.owner, boxFrame + c.grow).marginsRemoved(frame));
        ASSERT_EQ(owner.frameGeometry().topLeft(), c.owner);
        TAboutBox box(&owner);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        EXPECT_EQ(box.frameGeometry(), QRect(c.box, boxFrame));
    }
}

TEST_F(AboutBoxTest, EachCommandMakesANewBoxThatReadsTheVersionAgain) {
    TForm1 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    struct Seen {
        QPointer<TAboutBox> box;
        QString version;
        bool modal = false;
        QWidget* owner = nullptr;
    };
    auto openAndClose = [&form] {
        Seen seen;
        QTimer::singleShot(0, &form, [&seen] {
            seen.box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
            if (seen.box == nullptr) return;
            seen.version = seen.box->Version->text();
            seen.modal = seen.box->isModal();
            seen.owner = seen.box->parentWidget();
            QTest::mouseClick(seen.box->OKButton, Qt::LeftButton);
        });
        form.mnuAbout->trigger();
        return seen;
    };

    // First a program file without version information, then the real one:
    // the failure of the first box is not remembered.
    platform::setProgramFileNameForTesting(withoutVersionSection());
    const Seen first = openAndClose();
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text, assertionText(48));
    platform::setProgramFileNameForTesting(kProgram);
    const Seen second = openAndClose();
    EXPECT_EQ(dialogs.errors.size(), 1u);

    EXPECT_EQ(first.version, QStringLiteral("Version 1.00"));
    EXPECT_EQ(second.version, QStringLiteral("Version " TABULON_FILE_VERSION));
    for (const Seen* seen : {&first, &second}) {
        EXPECT_TRUE(seen->modal);
        EXPECT_EQ(seen->owner, &form);
        EXPECT_TRUE(seen->box.isNull());  // destroyed when it closed
    }
    EXPECT_TRUE(form.findChildren<TAboutBox*>().isEmpty());
}

}  // namespace
