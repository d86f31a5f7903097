// A reader process that speaks the protocol but lies, stalls or floods
// (tabulon-hostile-reader, see hostile/HostileReader.cpp) cannot make the
// program wait past the deadline of an answer, take more than the file can
// hold, or take a false count for the records or a column of no known kind:
// each ends at once, as an error or as a damaged table; and the window's
// cancel ends a wait for it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>

#include "db/TableReading.h"
#include "jet/Engine.h"
#include "readerclient/ReaderProcess.h"
#include "platform/automation/Dispatch.h"
#include "platform/text/CodePage.h"
#include "platform/ui/WorkRunner.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using testsupport::TempDir;

// Counts what the engine gives for the table.
class CountingSink : public db::TableSink {
public:
    void setColumnCount(int) override {}
    void setHeader(int, const std::string&) override {}
    void setRecordCount(long long) override {}
    void setCell(int, int, std::string&&) override {}
    void recordDone(int) override { ++records; }
    void finish() override { finished = true; }
    long long records = 0;
    bool finished = false;
};

class HostileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::coInitialize();
        jet::registerEngine();
        readerclient::setReaderProgram(TABULON_HOSTILE_READER_PROGRAM);
    }
    void TearDown() override {
        readerclient::setReaderProgram(program_);
        readerclient::setReaderTimeout(std::chrono::seconds(30));
        platform::coUninitialize();
    }
    // A "database" whose reader acts out `scenario`: a file of 64 KB, room
    // for 21,845 rows.
    std::string scenario(const std::string& name) const {
        const std::string path = dir_.file(name + ".mdb");
        std::string bytes = name + "\n";
        bytes.resize(65536);
        testsupport::writeFile(path, bytes);
        return path;
    }
    std::string cannotRead(const std::string& path) const {
        return "データベース形式 '" + path + "' を認識できません。";
    }

    TempDir dir_;

private:
    const std::string program_ = readerclient::readerProgram();
};

// What the engine makes of each scenario: the error of a file it cannot
// read, after no more records than the table's row slots, or the records
// with the table reported damaged.
TEST_F(HostileReaderTest, EachLieEndsAtOnceAsAnErrorOrAsDamage) {
    const struct {
        const char* scenario;
        bool fails;            // with the error of a file the engine cannot read
        long long records;     // records given, at most when it fails
        long long announced;   // when it does not fail: the damage's count
    } cases[] = {
        {"trickle", true, 0, 0},
        {"oversized", true, 0, 0},
        {"catalogue", true, 0, 0},
        {"claimed-slots", true, 0, 0},
        {"flood", true, 2000, 0},
        {"long-value", true, 0, 0},
        {"unknown-kind", true, 0, 0},
        {"no-kind", true, 0, 0},
        {"index-column", true, 0, 0},
        {"count-1", false, 2000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        // The trickle's answer would take three seconds, a byte every tenth
        // of one: here each answer may take one.
        readerclient::setReaderTimeout(std::string(c.scenario) == "trickle" ? std::chrono::seconds(1) : std::chrono::seconds(30));
        const std::string path = scenario(c.scenario);
        CountingSink sink;
        try {
            db::loadTable(path, "t", sink);
            EXPECT_FALSE(c.fails);
            EXPECT_EQ(sink.records, c.records);
            ASSERT_TRUE(sink.damage());
            EXPECT_EQ(*sink.damage(), std::make_pair(c.records, c.announced));
        } catch (const platform::Exception& error) {
            EXPECT_TRUE(c.fails) << error.message();
            EXPECT_EQ(error.message(), cannotRead(path));
            EXPECT_LE(sink.records, c.records);
            EXPECT_FALSE(sink.finished);
        }
    }
}

// A design whose counts go beyond its message is a broken protocol: the
// reader is lost, and stays so; a design that holds together is asked for
// once and kept.
TEST_F(HostileReaderTest, ADesignBeyondItsMessageLosesTheReader) {
    {
        readerclient::IsolatedReader reader(scenario("design-count"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                reader.design();
                ADD_FAILURE() << "a design beyond its message was taken";
            } catch (const readerlink::ReadError& error) {
                EXPECT_EQ(error.failure(), readerlink::ReadFailure::ReaderLost) << error.what();
            }
        }
    }
    readerclient::IsolatedReader reader(scenario("plain"));
    EXPECT_TRUE(reader.design().relationships.empty());
    EXPECT_FALSE(reader.design().damaged);
    EXPECT_EQ(reader.requestsSent(readerlink::protocol::kDesign), 1u);
}

// A reader that finds an Access 97 file's code page not loaded is followed
// by one new reader whose opening names that code page; a second such
// answer, or a code page no reader loads, is a file the engine cannot read.
TEST_F(HostileReaderTest, ACodePageAskedForIsLoadedByANewReaderOnce) {
    std::vector<std::string> names;
    db::forEachUserTable(scenario("code-page"), [&](std::string&& name) { names.push_back(std::move(name)); });
    EXPECT_EQ(names, std::vector<std::string>{"t-932"});
    for (const char* lie : {"code-page-again", "code-page-other"}) {
        SCOPED_TRACE(lie);
        const std::string path = scenario(lie);
        try {
            db::forEachUserTable(path, [](std::string&&) {});
            ADD_FAILURE() << "no error";
        } catch (const platform::Exception& error) {
            EXPECT_EQ(error.message(), cannotRead(path));
        }
    }
}

// tabulon-export with the hostile reader beside it (a copy of the command
// in a folder of its own): a flood ends with an error and writes nothing, a
// false count is a damaged table whose records are all written.
TEST_F(HostileReaderTest, TheCommandEndsAFloodAndReportsAFalseCount) {
    const std::string bin = dir_.file("bin");
    std::filesystem::create_directory(bin);
    std::filesystem::copy_file(TABULON_EXPORT_EXE, bin + "/tabulon-export");
    std::filesystem::copy_file(TABULON_HOSTILE_READER_PROGRAM, bin + "/tabulon-reader");
    const struct {
        const char* scenario;
        int status;
        std::size_t lines;  // of the output file, 0 when there is none
        std::string err;
    } cases[] = {
        {"flood", 1, 0, cannotRead(dir_.file("flood.mdb")) + "\n"},
        {"count-1", 3, 2001, "テーブル 't' は破損しています。1 件中 2000 件のレコードを書き出しました\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        const std::string out = dir_.file(std::string(c.scenario) + ".tsv");
        const std::string err = dir_.file("err");
        const std::string command = "'" + bin + "/tabulon-export' '" + scenario(c.scenario) + "' t '" + out + "' 2>'" +
                                    err + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        EXPECT_EQ(testsupport::readFile(err), c.err);
        if (c.lines == 0) {
            EXPECT_FALSE(std::filesystem::exists(out));
        } else {
            const std::string text = testsupport::readFile(out);
            std::size_t lines = 0;
            for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
            EXPECT_EQ(lines, c.lines);
        }
    }
}

// A reader lost in the middle of --all costs the table it was reading: a
// new reader reads the tables after it, which are written whole, and the
// one lost is reported (status 1).
TEST_F(HostileReaderTest, AllGoesOnWithANewReaderAfterOneIsLost) {
    const std::string bin = dir_.file("bin");
    std::filesystem::create_directory(bin);
    std::filesystem::copy_file(TABULON_EXPORT_EXE, bin + "/tabulon-export");
    std::filesystem::copy_file(TABULON_HOSTILE_READER_PROGRAM, bin + "/tabulon-reader");
    const std::string database = scenario("lost-once");
    const std::string folder = dir_.file("all");
    const std::string err = dir_.file("err");
    const std::string command =
        "'" + bin + "/tabulon-export' --all '" + folder + "' '" + database + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(testsupport::readFile(err), "a -> " + folder + "/a.tsv\n" + "b: " + cannotRead(database) + "\n" +
                                              "c -> " + folder + "/c.tsv\n" +
                                              "テーブル 3 個のうち 2 個を書き出しました (失敗 1 個)\n");
    for (const char* table : {"a", "c"}) {
        const std::string text = testsupport::readFile(folder + "/" + table + ".tsv");
        std::size_t lines = 0;
        for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
        EXPECT_EQ(lines, 2001u) << table;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/b.tsv"));
}

// The window waits for the reader on its worker thread: Escape ends a load
// or a table list that waits for a stalled reader, and closing the window
// ends a table list that does, though the reader may take an hour over each
// answer.
TEST_F(HostileReaderTest, TheWindowsCancelAndCloseEndAWaitForAStalledReader) {
    readerclient::setReaderTimeout(std::chrono::hours(1));
    platform::WorkRunner::setShowAfter(std::chrono::milliseconds(0));
    {
        testsupport::FormDriver app;
        app.form.show();
        app.open(scenario("stall-table"));
        ASSERT_TRUE(app.dialogs.errors.empty());
        ASSERT_EQ(app.tables(), std::vector<std::string>{"t"});
        app.form.LboxTableName->setItemIndex(0);
        emit app.form.LboxTableName->clicked();
        // The work shows (the busy cursor: its total, the record count, is
        // not known yet).
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::overrideCursor() != nullptr; }, 10000));
        QTest::keyClick(app.form.LboxTableName, Qt::Key_Escape);
        testsupport::waitForWork(app.form);
        ASSERT_EQ(app.dialogs.errors.size(), 1u);
        EXPECT_EQ(app.dialogs.errors[0].text, "テーブルの読み込みを中止しました.");
    }
    {
        testsupport::FormDriver app;
        app.form.show();
        app.dialogs.fileAnswers.push_back(scenario("stall-open"));
        app.form.O1->trigger();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::overrideCursor() != nullptr; }, 10000));
        QTest::keyClick(app.form.LboxTableName, Qt::Key_Escape);
        testsupport::waitForWork(app.form);
        ASSERT_EQ(app.dialogs.errors.size(), 1u);
        EXPECT_EQ(app.dialogs.errors[0].text, "テーブル一覧の読み込みを中止しました.");
        EXPECT_TRUE(app.tables().empty());
    }
    {
        testsupport::FormDriver app;
        app.form.show();
        app.dialogs.fileAnswers.push_back(scenario("stall-open"));
        app.form.O1->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&app] { return app.form.work().running(); }, 10000));
        app.form.close();
        testsupport::waitForWork(app.form);
        EXPECT_TRUE(app.dialogs.errors.empty());
        EXPECT_FALSE(app.form.isVisible());
    }
    platform::WorkRunner::setShowAfter(platform::WorkRunner::kShowAfter);
}

}  // namespace
