// The window's export replaces a file only by a complete new one, and never
// writes to the open database.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "mkmdb/Database.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

using namespace mkmdb;

class WindowExportReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Table t{{u"t", {Column::of(u"id", Kind::LongInteger), Column::text(u"name", 100)}}, {}};
        for (int i = 0; i < 5000; ++i) t.rows.push_back({std::int64_t{i}, std::u16string(90, u'x')});
        mkmdb::write(data.file("db.mdb"), Database{{t}, {}, {}});
        app.open(data.file("db.mdb"));
        app.select("t");
        testsupport::writeFile(out.file("old.tsv"), "earlier\r\n");
    }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(out.path())) found.push_back(entry.path().filename());
        return found;
    }
    testsupport::TempDir data, out;
    testsupport::FormDriver app;
};

TEST_F(WindowExportReplaceTest, AWriteThatFailsLeavesTheEarlierFileByteForByte) {
    // The file may not grow past 64 KB: the file size limit of this process,
    // whose signal is ignored as the window ignores it.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{64 << 10, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    app.exportTo(out.file("old.tsv"));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(app.dialogs.errors.size(), 1u);
    EXPECT_EQ(app.dialogs.errors[0].text, "ストリームへの書き込みエラー。ファイルサイズの上限を超えました.");
    EXPECT_EQ(testsupport::readFile(out.file("old.tsv")), "earlier\r\n");
    EXPECT_EQ(names(), std::vector<std::string>{"old.tsv"});
    // Without the limit the same export replaces it whole.
    const std::string written = app.exportTo(out.file("old.tsv"));
    EXPECT_EQ(written.substr(0, 9), "id\tname\r\n");
    EXPECT_EQ(written.size(), 9u + [] {
        std::size_t n = 0;
        for (int i = 0; i < 5000; ++i) n += std::to_string(i).size() + 1 + 90 + 2;
        return n;
    }());
    EXPECT_EQ(names(), std::vector<std::string>{"old.tsv"});
}

// A pipe that no program reads is an error at once; a link that names no
// file yet is asked about as an existing file, and then the file it names
// is written.
TEST_F(WindowExportReplaceTest, APipeWithoutReaderFailsAndALinkToNoFileIsWrittenThrough) {
    const std::string fifo = out.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    app.dialogs.fileAnswers.push_back(fifo);
    app.dialogs.messageAnswers.push_back(platform::mrYes);
    app.form.SVP1->trigger();
    testsupport::waitForWork(app.form);
    ASSERT_EQ(app.dialogs.errors.size(), 1u);
    EXPECT_EQ(app.dialogs.errors[0].text,
              "ファイル \"" + fifo + "\" を作成できません。パイプを読んでいるプログラムがありません.");

    const std::string link = out.file("link.tsv");
    ASSERT_EQ(symlink("later.tsv", link.c_str()), 0);
    const std::size_t messages = app.dialogs.messages.size();
    const std::string written = app.exportTo(link);
    ASSERT_EQ(app.dialogs.messages.size(), messages + 2);
    EXPECT_EQ(app.dialogs.messages[messages].text, link + "\r\nは存在します。上書きしますか");
    EXPECT_EQ(app.dialogs.messages[messages + 1].text, "\r\n保存終了");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(testsupport::readFile(out.file("later.tsv")), written);
    EXPECT_EQ(written.substr(0, 9), "id\tname\r\n");
}

// A file of another user that this one may replace: replaced, and the
// completion says that its owner could not be kept. (This process takes
// another user's identity for the export, which needs root.)
TEST_F(WindowExportReplaceTest, AReplacedFileWhoseOwnerCannotBeKeptIsSaid) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the earlier file to another user";
    const std::string path = out.file("old.tsv");
    ASSERT_EQ(chown(path.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(out.path().c_str(), 0777), 0);
    const std::size_t messages = app.dialogs.messages.size();
    std::string written;
    {
        // The user 4321 of the group 4322 alone, while the export runs.
        struct OtherUser {
            std::vector<gid_t> groups = std::vector<gid_t>(static_cast<std::size_t>(getgroups(0, nullptr)));
            bool taken = getgroups(static_cast<int>(groups.size()), groups.data()) >= 0 && setgroups(0, nullptr) == 0 &&
                         setegid(4322) == 0 && seteuid(4321) == 0;
            ~OtherUser() {
                if (seteuid(0) != 0 || setegid(0) != 0 || setgroups(groups.size(), groups.data()) != 0) std::abort();
            }
        } other;
        ASSERT_TRUE(other.taken);
        written = app.exportTo(path);
    }
    ASSERT_EQ(app.dialogs.messages.size(), messages + 2);
    const passwd* root = getpwuid(0);
    const group* rootGroup = getgrgid(0);
    ASSERT_TRUE(root != nullptr && rootGroup != nullptr);
    EXPECT_EQ(app.dialogs.messages.back().text, "\r\n保存終了\r\nファイル \"" + path + "\" の所有者 " +
                                                    root->pw_name + ":" + rootGroup->gr_name +
                                                    " を保てませんでした。新しいファイルの所有者は 4321:4322 です");
    EXPECT_EQ(written.substr(0, 9), "id\tname\r\n");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
}

TEST_F(WindowExportReplaceTest, TheOpenDatabaseIsRefusedAsTheOutput) {
    const std::string db = data.file("db.mdb");
    const std::string before = testsupport::readFile(db);
    ASSERT_EQ(symlink(db.c_str(), out.file("link.mdb").c_str()), 0);
    for (const std::string& path : {db, out.file("link.mdb")}) {
        SCOPED_TRACE(path);
        const std::size_t messages = app.dialogs.messages.size(), errors = app.dialogs.errors.size();
        app.exportTo(path);
        // Refused before the overwrite question.
        EXPECT_EQ(app.dialogs.messages.size(), messages);
        ASSERT_EQ(app.dialogs.errors.size(), errors + 1);
        EXPECT_EQ(app.dialogs.errors.back().text,
                  "ファイル \"" + path + "\" はデータベースです。データベースには書き込みません.");
        EXPECT_EQ(testsupport::readFile(db), before);
    }
}

}  // namespace
