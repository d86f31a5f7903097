// A database opened from outside the window: the command line and a file
// dropped on the window, each as if the open dialog had chosen it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QProcess>
#include <QUrl>
#include <filesystem>

#include "app/CommandLine.h"
#include "mkmdb/Database.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using namespace mkmdb;

void writeDatabase(const std::string& path) {
    Table a{{u"alpha", {Column::of(u"id", Kind::LongInteger)}}, {}};
    a.rows.push_back({std::int64_t{7}});
    Table b{{u"beta", {Column::text(u"name", 20)}}, {}};
    b.rows.push_back({std::u16string(u"x")});
    mkmdb::write(path, Database{{a, b}, {}, {}});
}

class OpenFromOutsideTest : public ::testing::Test {
protected:
    void SetUp() override {
        database = dir.file("shop.mdb");
        writeDatabase(database);
        // A table shown before, so that the reset of the grid shows.
        app.open(database);
        app.select("beta");
        ASSERT_EQ(app.form.StatusBar1->panelText(0), "beta");
    }
    // The window after an open of `path`: as the dialog's choice leaves it.
    void expectOpened(const std::string& path) {
        testsupport::waitForWork(app.form);
        EXPECT_EQ(app.form.edtFileName->ansiText(), path);
        EXPECT_EQ(app.tables(), (std::vector<std::string>{"alpha", "beta"}));
        EXPECT_EQ(app.form.LboxTableName->itemIndex(), -1);
        EXPECT_EQ(app.form.sgTableView->colCount(), 5);
        EXPECT_EQ(app.form.sgTableView->rowCount(), 2);
        EXPECT_EQ(app.form.StatusBar1->panelText(0), "");
        EXPECT_TRUE(app.dialogs.errors.empty());
        // The next open dialog offers that path.
        app.dialogs.fileAnswers.push_back(std::nullopt);
        app.form.O1->trigger();
        ASSERT_FALSE(app.dialogs.fileDialogs.empty());
        EXPECT_EQ(app.dialogs.fileDialogs.back().settings.fileName, path);
    }
    // A file that cannot be opened: the usual message, the path shown, the
    // grid as it was.
    void expectMissing(const std::string& path) {
        testsupport::waitForWork(app.form);
        ASSERT_EQ(app.dialogs.errors.size(), 1u);
        EXPECT_EQ(app.dialogs.errors[0].text, "ファイル '" + path + "' が見つかりません。.");
        EXPECT_EQ(app.form.edtFileName->ansiText(), path);
        EXPECT_EQ(app.form.StatusBar1->panelText(0), "beta");
        EXPECT_EQ(app.form.LboxTableName->itemCount(), 0);
    }
    bool drop(QMimeData* data) {
        QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&app.form, &enter);
        QDropEvent dropped(QPointF(200, 200), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&app.form, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    }
    testsupport::TempDir dir;
    testsupport::FormDriver app;
    std::string database;
};

TEST_F(OpenFromOutsideTest, TheArgumentOpensTheDatabaseOnceTheWindowRuns) {
    ::app::openWhenShown(app.form, database);
    EXPECT_EQ(app.form.StatusBar1->panelText(0), "beta");  // not before the event loop
    QApplication::processEvents();
    expectOpened(database);
}

TEST_F(OpenFromOutsideTest, AnArgumentThatCannotBeOpenedGivesTheUsualMessage) {
    const std::string missing = dir.file("missing.mdb");
    ::app::openWhenShown(app.form, missing);
    QApplication::processEvents();
    expectMissing(missing);
    // The window goes on: the dialog's open works afterwards.
    app.dialogs.errors.clear();
    app.open(database);
    EXPECT_EQ(app.tables(), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(OpenFromOutsideTest, ADroppedFileIsOpened) {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(database))});
    std::unique_ptr<QMimeData> owner(data);
    EXPECT_TRUE(drop(data));
    expectOpened(database);
}

// A dropped file that the engine cannot open as a database is refused with
// the message the open command gives, and the database open before stays
// open: its path, its list with the selection, the table shown.
TEST_F(OpenFromOutsideTest, ADroppedFileThatIsNoDatabaseIsRefusedAndTheOpenOneStays) {
    const std::string missing = dir.file("gone.mdb");
    const std::string text = dir.file("notes.txt");
    testsupport::writeFile(text, "plain text, not a database\n");
    const std::string opened = app.form.edtFileName->ansiText();
    const auto grid = app.grid();
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {missing, "ファイル '" + missing + "' が見つかりません。."},
        {text, "データベース形式 '" + text + "' を認識できません。."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        app.dialogs.errors.clear();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QString::fromStdString(c.path))});
        EXPECT_TRUE(drop(&data));
        testsupport::waitForWork(app.form);
        ASSERT_EQ(app.dialogs.errors.size(), 1u);
        EXPECT_EQ(app.dialogs.errors[0].text, c.message);
        EXPECT_EQ(app.form.edtFileName->ansiText(), opened);
        EXPECT_EQ(app.tables(), (std::vector<std::string>{"alpha", "beta"}));
        EXPECT_EQ(app.form.LboxTableName->itemIndex(), 1);
        EXPECT_EQ(app.form.StatusBar1->panelText(0), "beta");
        EXPECT_EQ(app.grid(), grid);
    }
}

TEST_F(OpenFromOutsideTest, DropsOfOtherThanOneLocalFileAreRefused) {
    QMimeData text, two, remote;
    text.setText(QString::fromStdString(database));
    two.setUrls({QUrl::fromLocalFile(QString::fromStdString(database)),
                 QUrl::fromLocalFile(QString::fromStdString(database))});
    remote.setUrls({QUrl(QStringLiteral("https://example.com/shop.mdb"))});
    for (QMimeData* data : {&text, &two, &remote}) {
        EXPECT_FALSE(drop(data));
        EXPECT_EQ(app.form.StatusBar1->panelText(0), "beta");
        EXPECT_EQ(app.form.LboxTableName->itemIndex(), 1);
    }
    EXPECT_TRUE(app.dialogs.errors.empty());
}

TEST(CommandLineTest, Arguments) {
    using ::app::StartRequest;
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        std::vector<std::string> args;
        StartRequest::Kind kind;
        std::optional<std::string> database;
    };
    const Case cases[] = {
        {{}, StartRequest::Run, std::nullopt},
        {{"/data/shop.mdb"}, StartRequest::Run, "/data/shop.mdb"},
        {{"shop.mdb"}, StartRequest::Run, cwd + "/shop.mdb"},
        {{"./a/../shop.mdb"}, StartRequest::Run, cwd + "/shop.mdb"},
        {{"--", "-odd.mdb"}, StartRequest::Run, cwd + "/-odd.mdb"},
        {{"--help"}, StartRequest::Help, std::nullopt},
        {{"-h", "shop.mdb"}, StartRequest::Help, std::nullopt},
        {{"--version"}, StartRequest::Version, std::nullopt},
        {{"shop.mdb", "--version"}, StartRequest::Version, std::nullopt},
        {{"--version", "--help"}, StartRequest::Help, std::nullopt},
        {{"--", "--version"}, StartRequest::Run, cwd + "/--version"},
        {{"--bogus"}, StartRequest::Usage, std::nullopt},
        {{"-x", "shop.mdb"}, StartRequest::Usage, std::nullopt},
        {{"shop.mdb", "--maximized"}, StartRequest::Usage, std::nullopt},
        {{"a.mdb", "b.mdb"}, StartRequest::Usage, std::nullopt},
        {{""}, StartRequest::Usage, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const StartRequest r = ::app::parseCommandLine(c.args);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.database, c.database);
    }
}

// What the program answers without a window, in the messages' language,
// each message in a line: a usage error names the argument at fault.
TEST(CommandLineTest, HelpVersionAndUsageErrorsAnswerWithoutAWindow) {
    const std::string seeHelp = "使用法は tabulon --help で表示します\n";
    struct Case {
        QStringList args;
        int status;
        std::string out, err;  // err exactly; out exactly, or its first line when it ends in "..."
    } cases[] = {
        {{"--bogus"}, 2, "", "tabulon: 不明なオプション '--bogus'\n" + seeHelp},
        {{"-x", "shop.mdb"}, 2, "", "tabulon: 不明なオプション '-x'\n" + seeHelp},
        {{"a.mdb", "b.mdb"}, 2, "", "tabulon: 引数が多すぎます: 'b.mdb'\n" + seeHelp},
        {{"--help"}, 0, "使用法: tabulon [DATABASE]\n...", ""},
        {{"--version"}, 0, "tabulon " TABULON_PROJECT_VERSION "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(TABULON_PROGRAM_EXE), c.args);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.status);
        const std::string out = p.readAllStandardOutput().toStdString();
        if (c.out.ends_with("...")) {
            EXPECT_TRUE(out.starts_with(c.out.substr(0, c.out.size() - 3))) << out;
        } else {
            EXPECT_EQ(out, c.out);
        }
        EXPECT_EQ(p.readAllStandardError().toStdString(), c.err);
    }
}

}  // namespace
