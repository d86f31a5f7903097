// The window's export replaces a file only by a complete new one, and never
// writes to the open database.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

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
