// Long work in the window: it runs on a worker thread while the window stays
// live, shows the busy cursor and the progress of a table load or an export,
// starts no other command meanwhile, takes the input that came before it
// showed once it ends, and ends as a failure at that point would when it is
// cancelled. Each test holds the work at a record (WorkPause) to look at the
// window while it runs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <functional>

#include "app/ProgressPanel.h"
#include "readerclient/ReaderProcess.h"
#include "mkmdb/Sample.h"
#include "platform/ui/WorkRunner.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"
#include "support/WorkPause.h"

namespace {

using testsupport::readFile;
using testsupport::writeFile;
using Rows = std::vector<std::vector<std::string>>;

constexpr int kRecords = 1000;
// The record at which the work is held.
constexpr int kHeldAt = 300;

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
    void TearDown() override { platform::WorkRunner::setShowAfter(platform::WorkRunner::kShowAfter); }

    // Starts `command`, holds its work at record kHeldAt with the work shown
    // and its progress there, runs `during`, then lets the work go on and
    // waits for its end.
    void whileWorking(const std::function<void()>& command, const std::function<void()>& during) {
        platform::WorkRunner::setShowAfter(std::chrono::milliseconds(0));
        testsupport::WorkPause pause(kHeldAt);
        command();
        ASSERT_TRUE(pause.waitUntilHeld());
        ranDuring = true;
        EXPECT_TRUE(app.form.work().running());
        shown = progressAtTheHeldRecord();
        EXPECT_TRUE(app.form.progressPanel()->isVisible());
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        during();
        pause.release();
        testsupport::waitForWork(app.form);
    }
    void select(const std::string& table) {
        for (int i = 0; i < app.form.LboxTableName->itemCount(); ++i) {
            if (app.form.LboxTableName->itemText(i) == table) app.form.LboxTableName->setItemIndex(i);
        }
        emit app.form.LboxTableName->clicked();
    }
    void exportTo(const std::string& path) {
        app.dialogs.fileAnswers.push_back(path);
        app.dialogs.messageAnswers.push_back(platform::mrYes);
        app.form.SVP1->trigger();
    }
    void pressEscape() { QTest::keyClick(app.form.LboxTableName, Qt::Key_Escape); }
    // The progress text once the display has caught up with the held work.
    QString progressAtTheHeldRecord() {
        QProgressBar* bar = app.form.progressPanel()->bar();
        EXPECT_TRUE(QTest::qWaitFor(
            [bar] { return bar->isVisible() && bar->format().startsWith(QStringLiteral("300 ")); }, 10000))
            << bar->format().toStdString();
        return bar->format();
    }
    // After the command: the progress and the busy cursor are gone.
    void expectIdle() {
        EXPECT_TRUE(ranDuring);
        EXPECT_FALSE(app.form.progressPanel()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(app.form.work().running());
    }
    std::vector<int> widths() {
        std::vector<int> w;
        for (int c = 0; c < app.form.sgTableView->colCount(); ++c) w.push_back(app.form.sgTableView->colWidth(c));
        return w;
    }

    static testsupport::TempDir* database_;
    testsupport::TempDir dir;
    testsupport::FormDriver app;
    bool ranDuring = false;
    QString shown;  // the progress text at the held record
};

testsupport::TempDir* ProgressTest::database_ = nullptr;

TEST_F(ProgressTest, ALoadShowsTheRecordsDoneOfTheRecordCountAndEndsAsWithoutIt) {
    app.select("big");
    const Rows plain = app.grid();
    const std::vector<int> plainWidths = widths();
    ASSERT_EQ(plain.size(), std::size_t(kRecords + 2));
    app.open(database_->file("big.mdb"));

    int value = -1;
    whileWorking([this] { select("big"); },
                 [&] {
                     value = app.form.progressPanel()->bar()->value();
                     EXPECT_TRUE(app.form.progressPanel()->cancelButton()->isVisible());
                     // The window is live: it paints while the table loads.
                     EXPECT_FALSE(app.form.grab().isNull());
                 });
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
    EXPECT_EQ(widths(), plainWidths);
    EXPECT_EQ(app.form.StatusBar1->panelText(0), "big");
    EXPECT_TRUE(app.dialogs.errors.empty());
}

// The grid's model has the rows read so far while the table loads: the view
// shows and scrolls them, and they are the rows of the whole table.
TEST_F(ProgressTest, TheGridShowsTheRowsReadWhileTheTableLoads) {
    app.select("big");
    const Rows full = app.grid();
    app.open(database_->file("big.mdb"));
    const QAbstractItemModel* model = app.form.sgTableView->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    whileWorking([this] { select("big"); },
                 [&] {
                     // The first blocks of rows are there, not yet the end.
                     EXPECT_GE(model->rowCount(), 64);
                     EXPECT_LE(model->rowCount(), kHeldAt);
                     EXPECT_FALSE(inserted.isEmpty());
                     for (int r = 1; r <= model->rowCount(); ++r) {
                         for (int c = 0; c < model->columnCount(); ++c)
                             ASSERT_EQ(app.form.sgTableView->cell(c, r), full[std::size_t(r)][std::size_t(c)])
                                 << r << "," << c;
                     }
                     EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString().toStdString(), full[0][0]);
                     // Scrolling the grid passes while the work runs.
                     QScrollBar* bar = app.form.sgTableView->verticalScrollBar();
                     EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->maximum() > 0; }));
                     // The first key makes the first cell current, the second
                     // goes to the last row read.
                     QTest::keyClick(app.form.sgTableView, Qt::Key_Home, Qt::ControlModifier);
                     QTest::keyClick(app.form.sgTableView, Qt::Key_End, Qt::ControlModifier);
                     EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->value() == bar->maximum(); }))
                         << bar->value() << " of " << bar->maximum();
                     EXPECT_GT(bar->value(), 0);
                 });
    expectIdle();
    EXPECT_EQ(app.grid(), full);
    EXPECT_EQ(model->rowCount(), kRecords + 1);
}

TEST_F(ProgressTest, CancellingALoadLeavesTheRowsReadSoFarMarkedAsCancelled) {
    app.select("big");
    const Rows full = app.grid();

    using Cancel = std::function<void()>;
    const std::vector<std::pair<const char*, Cancel>> ways = {
        {"Escape", [this] { pressEscape(); }},
        {"cancel button",
         [this] { QTest::mouseClick(app.form.progressPanel()->cancelButton(), Qt::LeftButton); }},
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        // Opened again: the grid's empty shape, so rows not read stay empty.
        app.open(database_->file("big.mdb"));
        app.dialogs.errors.clear();
        ranDuring = false;
        whileWorking([this] { select("big"); }, cancel);
        expectIdle();
        EXPECT_TRUE(app.form.isVisible());
        ASSERT_EQ(app.dialogs.errors.size(), 1u);
        EXPECT_EQ(app.dialogs.errors[0].text, "テーブルの読み込みを中止しました.");
        // The status bar names the table and says how much of it was read;
        // the grid holds the records read before the cancel and, where the
        // end marker would stand, the mark of the cancel; the columns were
        // not fitted.
        EXPECT_EQ(app.form.StatusBar1->panelText(0), "big  (中止しました: 1000 件中 300 件を読み込みました)");
        Rows wanted(full.begin(), full.begin() + kHeldAt + 1);
        wanted.push_back(Rows::value_type(full[0].size()));
        wanted.back()[0] = "[中断: 1000 件中 300 件]";
        EXPECT_EQ(app.grid(), wanted);
        for (int c = 0; c < app.form.sgTableView->colCount(); ++c)
            EXPECT_EQ(app.form.sgTableView->colWidth(c), grid::TStringGrid::kDefaultColWidth);
        // The view shows every row of the grid.
        EXPECT_EQ(app.form.sgTableView->model()->rowCount(), kHeldAt + 1);
        EXPECT_EQ(app.form.shownLoad().state, db::TableLoad::Cancelled);
    }
}

// The export of a cancelled load asks first, No being the default: No
// writes nothing, Yes writes the header and the records read, no line for a
// record not read. A click on the table then loads it again, whole.
TEST_F(ProgressTest, AfterACancelTheExportAsksAndAClickLoadsTheTableAgain) {
    app.select("big");
    const Rows full = app.grid();
    // The whole table's export, whose first lines the cancelled one must be.
    const std::string whole = app.exportTo(dir.file("whole.tsv"));
    std::size_t end = 0;
    for (int line = 0; line <= kHeldAt; ++line) end = whole.find("\r\n", end) + 2;
    app.open(database_->file("big.mdb"));
    app.dialogs.errors.clear();
    whileWorking([this] { select("big"); }, [this] { pressEscape(); });
    ASSERT_EQ(app.dialogs.errors.size(), 1u);
    const std::string path = dir.file("big.tsv");
    const std::string warning =
        "テーブル 'big' の読み込みは中止されました (1000 件中 300 件を読み込みました)。\r\n"
        "読み込んだ 300 件のレコードだけを書き出しますか";
    for (const int answer : {platform::mrNo, platform::mrYes}) {
        SCOPED_TRACE(answer);
        app.dialogs.messages.clear();
        app.dialogs.fileDialogs.clear();
        app.dialogs.messageAnswers = {answer};
        app.dialogs.fileAnswers = {path};
        app.form.SVP1->trigger();
        testsupport::waitForWork(app.form);
        ASSERT_FALSE(app.dialogs.messages.empty());
        const testsupport::ShownMessage& asked = app.dialogs.messages.front();
        EXPECT_EQ(asked.text, warning);
        EXPECT_EQ(asked.type, platform::MsgDlgType::Warning);
        EXPECT_EQ(asked.buttons, (std::vector<platform::MsgDlgBtn>{platform::MsgDlgBtn::Yes, platform::MsgDlgBtn::No}));
        EXPECT_EQ(asked.defaultButton, platform::MsgDlgBtn::No);
        if (answer == platform::mrNo) {
            EXPECT_EQ(app.dialogs.messages.size(), 1u);
            EXPECT_TRUE(app.dialogs.fileDialogs.empty());
            EXPECT_FALSE(std::filesystem::exists(path));
            continue;
        }
        EXPECT_EQ(testsupport::readFile(path), whole.substr(0, end));
    }
    // A click on the table shown, which is selected already, loads it again.
    const int index = app.form.LboxTableName->itemIndex();
    const QRect item = app.form.LboxTableName->visualRect(app.form.LboxTableName->model()->index(index, 0));
    QTest::mouseClick(app.form.LboxTableName->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    testsupport::waitForWork(app.form);
    EXPECT_EQ(app.grid(), full);
    EXPECT_EQ(app.form.StatusBar1->panelText(0), "big");
    EXPECT_EQ(app.form.shownLoad().state, db::TableLoad::Complete);
}

// One close of the window during a load closes it: the work stops at its
// next record, nothing more is shown and no step of the command runs (the
// program then ends).
TEST_F(ProgressTest, ClosingTheWindowDuringALoadStopsTheLoadAndCloses) {
    int fits = 0;
    QObject::connect(app.form.sgTableView->horizontalHeader(), &QHeaderView::sectionResized, [&fits] { ++fits; });
    whileWorking([this] { select("big"); },
                 [this, &fits] {
                     fits = 0;
                     EXPECT_TRUE(app.form.close());
                     EXPECT_FALSE(app.form.isVisible());
                 });
    expectIdle();
    EXPECT_TRUE(app.dialogs.errors.empty());
    EXPECT_EQ(fits, 0);
    EXPECT_NE(app.grid().back()[0], "[EOF]");
}

TEST_F(ProgressTest, NoOtherCommandStartsWhileWorking) {
    int selections = 0;
    QObject::connect(app.form.LboxTableName, &TListBox::clicked, [&selections] { ++selections; });
    whileWorking([this] { select("big"); },
                 [this, &selections] {
                     const std::size_t dialogs = app.dialogs.fileDialogs.size();
                     selections = 0;
                     // Shortcuts, the list's type-ahead (Backspace selects and
                     // loads the first table), the "..." button, the menu bar.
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
    expectIdle();
    // What came while the work showed was ignored, not taken afterwards.
    QApplication::processEvents();
    EXPECT_EQ(selections, 0);
    EXPECT_TRUE(app.dialogs.messages.empty());
    EXPECT_TRUE(app.dialogs.errors.empty());
    EXPECT_EQ(app.grid().back()[0], "[EOF]");
}

// Input that comes before the work shows is taken once the work has ended,
// as a busy window would take it, also when the work shows meanwhile; input
// that comes once it shows is ignored. Here Ctrl+S, pressed while the table
// loads and before its progress shows, exports the loaded table; Ctrl+O,
// pressed once the progress shows, opens nothing.
TEST_F(ProgressTest, AKeyPressedBeforeTheWorkShowsActsAfterIt) {
    app.select("big");
    const std::string plain = app.exportTo(dir.file("plain.tsv"));
    app.open(database_->file("big.mdb"));
    platform::WorkRunner::setShowAfter(std::chrono::milliseconds(300));
    {
        testsupport::WorkPause pause(kHeldAt);
        select("big");
        ASSERT_TRUE(pause.waitUntilHeld());
        ASSERT_FALSE(app.form.progressPanel()->isVisible());
        const std::size_t dialogs = app.dialogs.fileDialogs.size();
        app.dialogs.fileAnswers.push_back(dir.file("typed.tsv"));
        QTest::keyClick(app.form.LboxTableName, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(app.dialogs.fileDialogs.size(), dialogs);
        ASSERT_TRUE(QTest::qWaitFor([this] { return app.form.progressPanel()->isVisible(); }, 10000));
        QTest::keyClick(app.form.LboxTableName, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(app.dialogs.fileDialogs.size(), dialogs);
        pause.release();
        testsupport::waitForWork(app.form);
        // The save dialog of the export, and no other.
        ASSERT_EQ(app.dialogs.fileDialogs.size(), dialogs + 1);
        EXPECT_TRUE(app.dialogs.fileDialogs.back().settings.save);
        EXPECT_EQ(app.dialogs.fileDialogs.back().settings.fileName, "big");
    }
    EXPECT_EQ(readFile(dir.file("typed.tsv")), plain);
    EXPECT_EQ(app.dialogs.messages.back().text, "\r\n保存終了");
    EXPECT_TRUE(app.dialogs.errors.empty());
}

// Held keys are taken in their order, also across work that one of them
// starts: Backspace selects and loads the table again, and Ctrl+S, held by
// that load in turn, exports it once it is loaded.
TEST_F(ProgressTest, HeldKeysActInTheirOrderAcrossTheWorkTheyStart) {
    app.select("big");
    const std::string plain = app.exportTo(dir.file("plain.tsv"));
    app.open(database_->file("big.mdb"));
    platform::WorkRunner::setShowAfter(std::chrono::hours(1));
    int selections = 0;
    QObject::connect(app.form.LboxTableName, &TListBox::clicked, [&selections] { ++selections; });
    {
        testsupport::WorkPause pause(kHeldAt);
        select("big");
        ASSERT_TRUE(pause.waitUntilHeld());
        app.dialogs.fileAnswers.push_back(dir.file("typed.tsv"));
        QTest::keyClick(app.form.LboxTableName, Qt::Key_Backspace);
        QTest::keyClick(app.form.LboxTableName, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(selections, 1);
        pause.release();
        testsupport::waitForWork(app.form);
    }
    EXPECT_EQ(selections, 2);
    EXPECT_EQ(readFile(dir.file("typed.tsv")), plain);
    EXPECT_EQ(app.grid().back()[0], "[EOF]");
    EXPECT_TRUE(app.dialogs.errors.empty());
}

// The reader process kept ready is started once the program waits for the
// user again: not while the worker thread reads the table with the process
// that the load took.
TEST_F(ProgressTest, TheReaderKeptReadyIsStartedOnceTheLoadIsDone) {
    ASSERT_GT(readerclient::readyReaderProcessId(), 0);
    pid_t duringLoad = 0;
    whileWorking([this] { select("big"); },
                 [&duringLoad] {
                     // Time for a start queued to the event loop to run.
                     QTest::qWait(100);
                     duringLoad = readerclient::readyReaderProcessId();
                 });
    EXPECT_EQ(duringLoad, -1);
    EXPECT_GT(readerclient::readyReaderProcessId(), 0);
}

TEST_F(ProgressTest, AnExportWithProgressWritesTheSameBytes) {
    app.select("big");
    const std::string plain = app.exportTo(dir.file("plain.tsv"));
    whileWorking([this] { exportTo(dir.file("shown.tsv")); }, [] {});
    expectIdle();
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8(" / 1,000 件")) || shown.endsWith(QString::fromUtf8(" / 1000 件")))
        << shown.toStdString();
    EXPECT_EQ(readFile(dir.file("shown.tsv")), plain);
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
        whileWorking([this, &name] { exportTo(dir.file(name)); }, [this] { pressEscape(); });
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
