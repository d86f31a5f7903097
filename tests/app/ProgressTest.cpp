// Long work in the window: the busy cursor and the progress of a table load
// or an export, input that starts nothing meanwhile, and cancelling, which
// ends the command as a failure at that point would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "app/ProgressPanel.h"
#include "mkmdb/Sample.h"
#include "platform/ui/LongWork.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;
using Rows = std::vector<std::vector<std::string>>;

constexpr int kRecords = 1000;

class ProgressTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        database_ = new testsupport::TempDir;
        mkmdb::DatabaseWriter db(database_->file("big.mdb"));
        mkmdb::sample::writeBigTable(db, kRecords);
        db.finish();
    }
    static void TearDownTestSuite() {
        delete database_;
        database_ = nullptr;
    }
    void SetUp() override {
        app.form.show();
        app.open(database_->file("big.mdb"));
        ASSERT_TRUE(app.dialogs.errors.empty());
    }
    void TearDown() override { platform::LongWork::setShowAfter(platform::LongWork::kShowAfter); }

    // The next command's long work shows at once, and `during` runs at its
    // first repaint, while the work runs.
    void whileWorking(std::function<void()> during) {
        platform::LongWork::setShowAfter(std::chrono::milliseconds(0));
        QTimer::singleShot(0, &app.form, [this, during] {
            ranDuring = true;
            EXPECT_TRUE(app.form.progressPanel()->isVisible());
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            during();
        });
    }
    void pressEscape() { QTest::keyClick(app.form.LboxTableName, Qt::Key_Escape); }
    // After the command: the progress and the busy cursor are gone.
    void expectIdle() {
        EXPECT_TRUE(ranDuring);
        EXPECT_FALSE(app.form.progressPanel()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(platform::LongWork::running(), nullptr);
    }

    static testsupport::TempDir* database_;
    testsupport::TempDir dir;
    testsupport::FormDriver app;
    bool ranDuring = false;
};

testsupport::TempDir* ProgressTest::database_ = nullptr;

TEST_F(ProgressTest, ALoadShowsTheRecordsDoneOfTheRecordCountAndEndsAsWithoutIt) {
    app.select("big");
    const Rows plain = app.grid();
    const std::vector<int> widths = [&] {
        std::vector<int> w;
        for (int c = 0; c < app.form.sgTableView->colCount(); ++c) w.push_back(app.form.sgTableView->colWidth(c));
        return w;
    }();
    ASSERT_EQ(plain.size(), std::size_t(kRecords + 2));

    QString shown;
    int value = -1;
    whileWorking([&] {
        shown = app.form.progressPanel()->bar()->format();
        value = app.form.progressPanel()->bar()->value();
        EXPECT_TRUE(app.form.progressPanel()->cancelButton()->isVisible());
    });
    app.select("big");
    expectIdle();
    // Records done of the table's record count, as far as the bar goes.
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8(" / 1,000 件")) || shown.endsWith(QString::fromUtf8(" / 1000 件")))
        << shown.toStdString();
    const long long done = QLocale::system().toLongLong(shown.section(QLatin1Char(' '), 0, 0));
    EXPECT_GT(done, 0);
    EXPECT_LT(done, kRecords);
    EXPECT_EQ(value, done * 1000 / kRecords);
    // The same grid, columns and status as a load that showed nothing.
    EXPECT_EQ(app.grid(), plain);
    for (int c = 0; c < app.form.sgTableView->colCount(); ++c) EXPECT_EQ(app.form.sgTableView->colWidth(c), widths[c]);
    EXPECT_EQ(app.form.StatusBar1->panelText(0), "big");
    EXPECT_TRUE(app.dialogs.errors.empty());
}

TEST_F(ProgressTest, CancellingALoadLeavesTheRowsReadSoFarAsAFailureWould) {
    app.select("big");
    const Rows full = app.grid();

    using Cancel = std::function<void()>;
    const std::vector<std::pair<const char*, Cancel>> ways = {
        {"Escape", [this] { pressEscape(); }},
        {"cancel button",
         [this] { QTest::mouseClick(app.form.progressPanel()->cancelButton(), Qt::LeftButton); }},
        {"closing the window", [this] { EXPECT_FALSE(app.form.close()); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        // Opened again: the grid's empty shape, so rows not read stay empty.
        app.open(database_->file("big.mdb"));
        app.dialogs.errors.clear();
        ranDuring = false;
        whileWorking(cancel);
        app.select("big");
        expectIdle();
        EXPECT_TRUE(app.form.isVisible());
        ASSERT_EQ(app.dialogs.errors.size(), 1u);
        EXPECT_EQ(app.dialogs.errors[0].text, "テーブルの読み込みを中止しました.");
        // The status bar names the table; the grid has its full size, the
        // records read before the cancel, then empty rows and no end marker;
        // the columns were not fitted.
        EXPECT_EQ(app.form.StatusBar1->panelText(0), "big");
        const Rows grid = app.grid();
        ASSERT_EQ(grid.size(), full.size());
        std::size_t read = 1;
        while (read < grid.size() && grid[read] == full[read]) ++read;
        EXPECT_GT(read, 1u);
        EXPECT_LT(read, std::size_t(kRecords));
        EXPECT_EQ(grid[0], full[0]);
        for (std::size_t r = read; r < grid.size(); ++r) {
            for (const std::string& cell : grid[r]) ASSERT_EQ(cell, "") << "row " << r;
        }
        for (int c = 0; c < app.form.sgTableView->colCount(); ++c)
            EXPECT_EQ(app.form.sgTableView->colWidth(c), grid::TStringGrid::kDefaultColWidth);
    }
}

TEST_F(ProgressTest, NoOtherCommandStartsWhileWorking) {
    int selections = 0;
    QObject::connect(app.form.LboxTableName, &TListBox::clicked, [&selections] { ++selections; });
    whileWorking([this, &selections] {
        const std::size_t dialogs = app.dialogs.fileDialogs.size();
        selections = 0;
        // Shortcuts, the list's type-ahead (Backspace selects and loads the
        // first table), the "..." button, the menu bar.
        QTest::keyClick(app.form.LboxTableName, Qt::Key_O, Qt::ControlModifier);
        QTest::keyClick(app.form.LboxTableName, Qt::Key_S, Qt::ControlModifier);
        QTest::keyClick(app.form.LboxTableName, Qt::Key_Backspace);
        QTest::keyClick(app.form.LboxTableName, Qt::Key_B);
        QTest::mouseClick(app.form.btnFileSet, Qt::LeftButton);
        QTest::mouseClick(app.form.MainMenu1, Qt::LeftButton, {},
                          app.form.MainMenu1->actionGeometry(app.form.mnuFile->menuAction()).center());
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(app.dialogs.fileDialogs.size(), dialogs);
        EXPECT_TRUE(app.dialogs.messages.empty());
        EXPECT_EQ(selections, 0);
    });
    app.select("big");
    expectIdle();
    EXPECT_TRUE(app.dialogs.errors.empty());
    EXPECT_EQ(app.grid().back()[0], "[EOF]");
}

TEST_F(ProgressTest, AnExportWithProgressWritesTheSameBytes) {
    app.select("big");
    const std::string plain = app.exportTo(dir.file("plain.tsv"));
    whileWorking([] {});
    const std::string shown = app.exportTo(dir.file("shown.tsv"));
    expectIdle();
    EXPECT_EQ(shown, plain);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), '\n'), kRecords + 1);
    EXPECT_TRUE(app.dialogs.errors.empty());
    EXPECT_EQ(app.dialogs.messages.back().text, "\r\n保存終了");
}

TEST_F(ProgressTest, CancellingAnExportKeepsTheEarlierFileAndLeavesNoPartialFile) {
    app.select("big");
    const std::string earlier = "the user's earlier file\r\n";
    writeFile(dir.file("kept.tsv"), earlier);
    for (const std::string& name : {std::string("kept.tsv"), std::string("new.tsv")}) {
        SCOPED_TRACE(name);
        app.dialogs.errors.clear();
        app.dialogs.messages.clear();
        ranDuring = false;
        whileWorking([this] { pressEscape(); });
        app.exportTo(dir.file(name));
        expectIdle();
        ASSERT_EQ(app.dialogs.errors.size(), 1u);
        EXPECT_EQ(app.dialogs.errors[0].text, "TSVファイル出力を中止しました.");
        // Only the overwrite question was asked: no completion message.
        for (const auto& m : app.dialogs.messages) EXPECT_NE(m.text, "\r\n保存終了");
    }
    EXPECT_EQ(readFile(dir.file("kept.tsv")), earlier);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"kept.tsv"});
    // The grid is as it was.
    EXPECT_EQ(app.grid().back()[0], "[EOF]");
}

}  // namespace
