#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/Unit1.h"
#include "platform/errors/Exception.h"
#include "platform/files/FileWriter.h"
#include "platform/ui/WorkRunner.h"
#include "support/FormDriver.h"
#include "support/ScriptedDialogs.h"
#include "support/TestSupport.h"
#include "support/WorkPause.h"

namespace {

using platform::mrCancel;
using platform::mrYes;
using platform::MsgDlgType;
using testsupport::readFile;

// A whole file written as every export writes one (OutputFile).
void writeWholeFile(const std::string& path, std::string_view text) {
    platform::OutputFile file = platform::OutputFile::create(path);
    file.write(text);
    file.close();
}

class PutTsvTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.LboxTableName->addItemTexts({"fruit"});
        form.LboxTableName->addItemTexts({"veg/etables:*"});
        form.LboxTableName->setItemIndex(0);
        setGrid({{"ID", "Name", "Note"}, {"1", "apple", ""}, {"", "pear", "box"}, {"", "", ""}, {" 7", "kiwi", "note "},
                 {"[EOF]", "", ""}});
    }
    void setGrid(const std::vector<std::vector<std::string>>& rows) {
        form.sgTableView->setColCount(static_cast<int>(rows[0].size()));
        form.sgTableView->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[0].size()); ++c)
                form.sgTableView->setCell(c, r, rows[std::size_t(r)][std::size_t(c)]);
    }
    void exportTo(const std::string& path) {
        dialogs.fileAnswers.push_back(path);
        form.SVP1->trigger();
        testsupport::waitForWork(form);
    }
    testsupport::TempDir dir;
    testsupport::ScriptedDialogs dialogs;
    TForm1 form;
};

const std::string kExpected = "ID\tName\tNote\r\n1\tapple\r\npear\tbox\r\n\r\n7\tkiwi\tnote\r\n";

TEST_F(PutTsvTest, WritesHeaderAndDataRowsAndReportsCompletion) {
    exportTo(dir.file("fruit.tsv"));
    EXPECT_EQ(readFile(dir.file("fruit.tsv")), kExpected);
    ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
    EXPECT_EQ(dialogs.fileDialogs[0].settings.fileName, "fruit");
    EXPECT_EQ(dialogs.fileDialogs[0].settings.defaultExt, "tsv");
    EXPECT_EQ(dialogs.fileDialogs[0].settings.filter, "タブ区切りテキストファイル(*.tsv)|*.tsv");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "\r\n保存終了");
    EXPECT_EQ(dialogs.messages[0].type, MsgDlgType::Information);
    EXPECT_TRUE(dialogs.errors.empty());
}

// A grid whose text is several times what goes to the file at once: every
// kind of cell the grid holds (texts in the cell, in its blocks, held apart),
// lines to trim at either end, blank lines. The expected text is made here
// cell by cell.
TEST_F(PutTsvTest, ABigGridIsWrittenExactly) {
    std::vector<std::vector<std::string>> rows = {{"ID", " Name", "Note", "Long"}};
    std::string expected = "ID\t Name\tNote\tLong\r\n";
    const std::string heldApart(70000, 'A');
    for (int r = 1; r <= 3000; ++r) {
        std::vector<std::string> row = {std::to_string(r), "name " + std::to_string(r * 7), "", ""};
        if (r % 5 == 0) row[0] = " \t";  // leading blanks of the line go
        if (r % 7 == 0) row[2] = std::string("mid\0dle\r\nnote", 13);
        if (r % 11 == 0) row = {"", "", "", ""};
        if (r % 13 == 0) row[3] = std::string(20000 + r, char('a' + r % 26));
        if (r % 500 == 0) row[3] = heldApart + std::to_string(r);
        if (r % 17 == 0) row[3] = "tail \x01 ";  // trailing blanks go
        rows.push_back(row);
        std::string line;
        for (const std::string& cell : row) line += cell + "\t";
        const std::size_t first = line.find_first_not_of(std::string(" \t\x01\0", 4));
        const std::size_t last = line.find_last_not_of(std::string(" \t\x01\0", 4));
        expected += (first == std::string::npos ? std::string() : line.substr(first, last - first + 1)) + "\r\n";
    }
    rows.push_back({"[EOF]", "", "", ""});
    setGrid(rows);
    ASSERT_GT(expected.size(), std::size_t(3) << 20);
    dialogs.messageAnswers = {mrYes};
    exportTo(dir.file("fruit.tsv"));
    EXPECT_EQ(readFile(dir.file("fruit.tsv")), expected);
    EXPECT_EQ(dialogs.messages.back().text, "\r\n保存終了");
}

// Cancelled when much of the text was made: the earlier file stays and no
// new file is left beside it.
TEST_F(PutTsvTest, ACancelledBigExportKeepsTheEarlierFile) {
    std::vector<std::vector<std::string>> rows = {{"ID", "Text"}};
    for (int r = 1; r <= 400; ++r) rows.push_back({std::to_string(r), std::string(30000, 'x')});
    rows.push_back({"[EOF]", ""});
    setGrid(rows);
    const std::string path = dir.file("kept.tsv");
    testsupport::writeFile(path, "earlier");
    dialogs.messageAnswers = {mrYes};
    bool cancelled = false;
    {
        // Held when 300 of the 400 rows are made.
        testsupport::WorkPause pause(300);
        dialogs.fileAnswers.push_back(path);
        form.SVP1->trigger();
        ASSERT_TRUE(pause.waitUntilHeld());
        ASSERT_TRUE(form.work().running());
        form.work().cancel();
        cancelled = true;
        pause.release();
        testsupport::waitForWork(form);
    }
    EXPECT_TRUE(cancelled);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text, "TSVファイル出力を中止しました.");
    EXPECT_EQ(readFile(path), "earlier");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"kept.tsv"});
}

TEST_F(PutTsvTest, OffersTheSelectedNameUnchangedEveryTime) {
    form.LboxTableName->setItemIndex(1);
    dialogs.fileAnswers = {std::nullopt, std::nullopt};
    form.putTSV();
    form.putTSV();
    EXPECT_EQ(dialogs.fileDialogs[0].settings.fileName, "veg/etables:*");
    EXPECT_EQ(dialogs.fileDialogs[1].settings.fileName, "veg/etables:*");
    EXPECT_TRUE(dialogs.messages.empty());  // cancel: nothing
}

TEST_F(PutTsvTest, NoSelectionWarnsAndWritesNothing) {
    form.LboxTableName->setItemIndex(-1);
    form.putTSV();
    EXPECT_TRUE(dialogs.fileDialogs.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "\r\nテーブルが選択されていません");
    EXPECT_EQ(dialogs.messages[0].type, MsgDlgType::Warning);
}

TEST_F(PutTsvTest, ResetGridGivesOneEmptyLineAndTablesWithoutRecordsTheHeaderOnly) {
    form.sgTableClear();
    exportTo(dir.file("reset.tsv"));
    EXPECT_EQ(readFile(dir.file("reset.tsv")), "\r\n");
    setGrid({{"A", "B"}, {"[EOF]", ""}});
    exportTo(dir.file("header.tsv"));
    EXPECT_EQ(readFile(dir.file("header.tsv")), "A\tB\r\n");
}

TEST_F(PutTsvTest, ExistingFileIsOverwrittenOnlyAfterYes) {
    const std::string path = dir.file("exists.tsv");
    testsupport::writeFile(path, "previous contents, longer than the new ones ......................................");
    dialogs.messageAnswers = {mrCancel};
    exportTo(path);
    EXPECT_EQ(readFile(path).substr(0, 8), "previous");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, path + "\r\nは存在します。上書きしますか");
    EXPECT_EQ(dialogs.messages[0].type, MsgDlgType::Confirmation);
    EXPECT_EQ(dialogs.messages[0].buttons, (std::vector<platform::MsgDlgBtn>{platform::MsgDlgBtn::Yes, platform::MsgDlgBtn::Cancel}));
    dialogs.messageAnswers = {mrYes};
    exportTo(path);
    EXPECT_EQ(readFile(path), kExpected);
    EXPECT_EQ(dialogs.messages.back().text, "\r\n保存終了");
}

TEST_F(PutTsvTest, ReadOnlyFileIsAskedAboutThenRefusedAndKept) {
    const std::string path = dir.file("readonly.tsv");
    testsupport::writeFile(path, "keep me");
    chmod(path.c_str(), 0444);
    dialogs.messageAnswers = {mrYes};
    exportTo(path);
    EXPECT_EQ(readFile(path), "keep me");
    ASSERT_EQ(dialogs.messages.size(), 1u);  // the question; no completion
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text, "ファイル \"" + path + "\" を作成できません。許可がありません.");
}

TEST_F(PutTsvTest, PathsThatCannotBeCreatedGiveTheCreateError) {
    struct Case {
        std::string path, reason;
    } cases[] = {
        {dir.file("missing/folder/x.tsv"), "そのようなファイルやディレクトリはありません"},
        {dir.path(), "ディレクトリです"},  // a folder counts as no file: no question
    };
    for (const Case& c : cases) {
        dialogs.errors.clear();
        exportTo(c.path);
        ASSERT_EQ(dialogs.errors.size(), 1u) << c.path;
        EXPECT_EQ(dialogs.errors[0].text, "ファイル \"" + c.path + "\" を作成できません。" + c.reason + ".");
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(PutTsvTest, FullDiskGivesTheWriteErrorAndNoCompletion) {
    dialogs.messageAnswers = {mrYes};
    exportTo("/dev/full");
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].text, "ストリームへの書き込みエラー.");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].type, MsgDlgType::Confirmation);
}

// Permissions of folders bind only users other than the superuser, so the
// writer runs as "nobody" in a child process.
TEST(FileWriter, FolderWithoutWritePermissionRefusesTheFile) {
    testsupport::TempDir dir;
    const std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    chmod(dir.path().c_str(), 0755);
    chmod(folder.c_str(), 0555);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        std::string result = "written";
        if (geteuid() == 0 && setuid(65534) != 0) result = "cannot drop privileges";
        try {
            if (result == "written") writeWholeFile(folder + "/x.tsv", "data");
        } catch (const platform::Exception& e) {
            result = e.message();
        }
        ssize_t unused = write(pipeFds[1], result.data(), result.size());
        (void)unused;
        _exit(0);
    }
    close(pipeFds[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(result, "ファイル \"" + folder + "/x.tsv\" を作成できません。許可がありません");
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.tsv"));
}

// A file written in many pieces, past the points where the disk is set to
// work on what has come so far, replaces the old one whole and in order.
TEST(FileWriter, ALargeFileInPiecesReplacesTheOldOneWhole) {
    testsupport::TempDir dir;
    const std::string path = dir.file("large.tsv");
    writeWholeFile(path, "the old file");
    auto out = platform::OutputFile::create(path);
    std::string expected;
    for (int piece = 0; piece < 40; ++piece) {
        // Pieces of uneven sizes, about 24 MB in all.
        const std::string text(std::size_t{600000} + std::size_t(piece) * 1000, static_cast<char>('a' + piece % 26));
        out.write(text);
        expected += text;
    }
    EXPECT_EQ(readFile(path), "the old file");
    out.close();
    EXPECT_TRUE(readFile(path) == expected);
}

// The file replaced is let go soon after the new one takes its name: the
// program keeps no descriptor of it (its blocks are freed), also when its
// name was a link, and another name of the old file keeps the old bytes.
TEST(FileWriter, TheReplacedFileIsLetGo) {
    const auto deletedFilesHeld = [] {
        int held = 0;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (!error && target.ends_with(" (deleted)")) ++held;
        }
        return held;
    };
    testsupport::TempDir dir;
    const std::string path = dir.file("out.tsv");
    const std::string other = dir.file("other name");
    const std::string link = dir.file("link.tsv");
    writeWholeFile(path, std::string(1 << 20, 'o'));
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    const int before = deletedFilesHeld();
    for (const std::string& name : {path, link, path}) {
        SCOPED_TRACE(name);
        writeWholeFile(name, "new " + name);
        EXPECT_EQ(readFile(path), "new " + name);
        for (int wait = 0; wait < 200 && deletedFilesHeld() > before; ++wait) usleep(10000);
        EXPECT_EQ(deletedFilesHeld(), before);
    }
    EXPECT_EQ(readFile(other), std::string(1 << 20, 'o'));
    EXPECT_EQ(readFile(link), "new " + path);
}

}  // namespace
