// What --sqlite, --xlsx and --jsonl share with the other exports: the
// options they refuse, an existing output replaced only with --force and
// never by a file a library cannot write, a damaged table written as far as
// it was read and reported with status 3, and the progress line on a
// terminal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "cli/CommandRun.h"
#include "mkmdb/Sample.h"
#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;
using testsupport::TempDir;

const std::string kHelpLine = "使用法は tabulon-export --help で表示します\n";

TEST(ExportTargets, OptionsThatDoNotGoWithATargetAreUsageErrors) {
    struct Case {
        QStringList args;
        std::string message;
    } cases[] = {
        {{"--sqlite"}, "--sqlite には値を指定してください"},
        {{"--xlsx="}, "--xlsx には値を指定してください"},
        {{"--sqlite", "out.db"}, "--sqlite には DATABASE と、必要なら TABLE を指定します"},
        {{"--xlsx", "out.xlsx"}, "--xlsx には DATABASE と、必要なら TABLE を指定します"},
        {{"--jsonl", "db.mdb"}, "--jsonl には DATABASE と TABLE (または --all DIR) を指定します"},
        {{"--sqlite", "a.db", "--xlsx", "b.xlsx", "db.mdb"}, "--sqlite と --xlsx はともに指定できません"},
        {{"--sqlite=a.db", "--jsonl", "db.mdb"}, "--sqlite と --jsonl はともに指定できません"},
        {{"--xlsx", "b.xlsx", "--all", "dir", "db.mdb"}, "--xlsx と --all はともに指定できません"},
        {{"--sqlite", "a.db", "--schema", "db.mdb"}, "--sqlite と --schema はともに指定できません"},
        {{"--xlsx", "b.xlsx", "--csv", "db.mdb"}, "--xlsx と --csv はともに指定できません"},
        {{"--jsonl", "--portable", "db.mdb", "t"}, "--jsonl と --portable はともに指定できません"},
        {{"--jsonl", "--null", "N", "db.mdb", "t"}, "--jsonl と --null はともに指定できません"},
        {{"--jsonl", "--quote-text", "db.mdb", "t"}, "--jsonl と --quote-text はともに指定できません"},
        {{"--jsonl", "--delimiter", ";", "db.mdb", "t"}, "--jsonl と --delimiter はともに指定できません"},
        {{"--sqlite", "a.db", "--no-header", "db.mdb"}, "--sqlite と --no-header はともに指定できません"},
        {{"--jsonl", "--encoding", "CP932", "db.mdb", "t"}, "--jsonl と --encoding はともに指定できません"},
        {{"--xlsx", "b.xlsx", "--bom", "db.mdb"}, "--xlsx と --bom はともに指定できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = runExport(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "tabulon-export: " + c.message + "\n" + kHelpLine);
        EXPECT_EQ(r.out, "");
    }
}

// A database of a table "items" of `rows` records whose definition claims
// `claimed`, and a table "other" that is whole.
std::string writeMiscounted(const std::string& path, int rows, int claimed) {
    using namespace mkmdb;
    std::uint32_t page = 0;
    {
        DatabaseWriter db(path);
        auto& items = db.addTable({u"items", {Column::of(u"id", Kind::LongInteger), Column::text(u"name", 20)}});
        for (int i = 0; i < rows; ++i) items.addRow({std::int64_t{i}, std::u16string(u"item")});
        page = items.definitionPage();
        auto& other = db.addTable({u"other", {Column::of(u"n", Kind::LongInteger)}});
        for (int i = 0; i < 3; ++i) other.addRow({std::int64_t{i}});
        db.finish();
    }
    // The record count of the definition, a 32-bit number 16 bytes in.
    std::string bytes = testsupport::readFile(path);
    const std::size_t at = std::size_t{page} * 4096 + 16;
    const std::uint32_t count = static_cast<std::uint32_t>(claimed);
    std::memcpy(bytes.data() + at, &count, 4);
    testsupport::writeFile(path, bytes);
    return path;
}

// The records of "items" in a written target, as read back.
int recordsIn(const std::string& target, const std::string& path) {
    if (target == "--sqlite") {
        for (const QJsonValue& t : readBackJson({QStringLiteral("sqlite"), q(path)})["tables"].toArray())
            if (t["name"].toString() == QStringLiteral("items")) return t["count"].toInt();
        return -1;
    }
    if (target == "--xlsx") {
        const std::optional<QString> python = pythonWith(QStringLiteral("openpyxl"));
        if (!python) return -2;
        for (const QJsonValue& s : readBackJson({QStringLiteral("workbook"), q(path)}, *python)["sheets"].toArray())
            if (s["name"].toString() == QStringLiteral("items")) return static_cast<int>(s["rows"].toArray().size()) - 1;
        return -1;
    }
    return static_cast<int>(readBackJson({QStringLiteral("jsonl"), q(path)}).toArray().size());
}

TEST(ExportTargets, ADamagedTableIsWrittenAsFarAsItWasReadWithStatusThree) {
    TempDir dir;
    struct Case {
        const char* what;
        int claimed;
        std::vector<std::string> targets;
        std::string message;
    } cases[] = {
        {"more records claimed than there are", 80, {"--sqlite", "--xlsx", "--jsonl"},
         "テーブル 'items' は破損しています。80 件中 50 件のレコードを書き出しました\n"},
        // The typed files count what they wrote themselves.
        {"fewer records claimed than there are", 20, {"--sqlite", "--xlsx"},
         "テーブル 'items' は破損しています。20 件中 50 件のレコードを書き出しました\n"},
    };
    for (const Case& c : cases) {
        const std::string db = writeMiscounted(dir.file(std::to_string(c.claimed) + ".mdb"), 50, c.claimed);
        for (const std::string& target : c.targets) {
            SCOPED_TRACE(std::string(c.what) + ", " + target);
            const std::string out = dir.file(std::to_string(c.claimed) + "." + target.substr(2));
            const QStringList args = target == "--jsonl"
                                         ? QStringList{q(target), q(db), QStringLiteral("items"), q(out)}
                                         : QStringList{q(target), q(out), q(db)};
            const Outcome r = runExport(args);
            EXPECT_EQ(r.status, 3);
            EXPECT_EQ(r.err, c.message);
            EXPECT_EQ(recordsIn(target, out), 50);
        }
    }
}

// mkmdb's sample table "big" of `records` records.
std::string writeSample(const std::string& path, int records) {
    mkmdb::DatabaseWriter writer(path);
    mkmdb::sample::writeBigTable(writer, static_cast<std::uint64_t>(records));
    writer.finish();
    return path;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ExportTargets, AnExistingFileIsReplacedOnlyWithForceAndOnlyByAFile) {
    TempDir dir, data;
    const std::string db = writeSample(data.file("db.mdb"), 5);
    for (const char* target : {"--sqlite", "--xlsx"}) {
        SCOPED_TRACE(target);
        const std::string out = dir.file("out");
        testsupport::writeFile(out, "earlier");
        ASSERT_EQ(chmod(out.c_str(), 0640), 0);
        const Outcome refused = runExport({q(target), q(out), q(db)});
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "ファイル \"" + out + "\" は既にあります。上書きするには --force を指定してください\n");
        EXPECT_EQ(testsupport::readFile(out), "earlier");
        const Outcome replaced = runExport({q(target), q(out), QStringLiteral("--force"), q(db)});
        EXPECT_EQ(replaced.status, 0) << replaced.err;
        EXPECT_NE(testsupport::readFile(out), "earlier");
        struct stat st {};
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // The libraries seek in their files: a device or a folder is refused
        // before anything is read, and so is the database itself.
        for (const std::string& bad : {std::string("/dev/null"), dir.path(), db}) {
            SCOPED_TRACE(bad);
            const Outcome r = runExport({q(target), q(bad), QStringLiteral("--force"), q(db)});
            EXPECT_EQ(r.status, 1);
            const std::string start = bad == db ? "ファイル \"" + db + "\" はデータベースです。"
                                                : "ファイル \"" + bad + "\" を作成できません。";
            EXPECT_EQ(r.err.substr(0, start.size()), start) << r.err;
        }
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out"});
        std::filesystem::remove(out);
    }
}

// Runs the command with standard error on a terminal; once it writes (its
// temporary file is in `folder`) it is stopped twice for longer than the
// progress line waits before it shows, the second time 50 ms after the
// first, so that one of the two falls while it reads the table's records.
// Returns what the terminal got.
std::string runOnTerminal(const std::vector<std::string>& args, const std::string& folder, int& status) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(TABULON_EXPORT_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TABULON_EXPORT_EXE, argv.data());
        _exit(127);
    }
    bool writing = false;
    for (int i = 0; i < 10000 && !writing; ++i) {
        for (const std::string& name : namesIn(folder)) writing |= name.find(".tabulon-partial-") != std::string::npos;
        if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (int stop = 0; writing && stop < 2; ++stop) {
        if (stop > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(child, SIGSTOP);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        kill(child, SIGCONT);
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(terminal);
    waitpid(child, &status, 0);
    EXPECT_TRUE(writing) << "the export wrote nothing";
    return text;
}

TEST(ExportTargets, AProgressLineOnATerminal) {
    TempDir dir, data;
    const std::string db = writeSample(data.file("big.mdb"), 20000);
    const std::vector<std::string> runs[] = {{"--sqlite", dir.file("big.db"), db}, {"--jsonl", db, "big", dir.file("big.jsonl")}};
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[0]);
        int status = -1;
        const std::string text = runOnTerminal(args, dir.path(), status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
        // "DONE / 20000 件  RATE 件/秒  残り M:SS", rewritten in place, and
        // erased at the end.
        EXPECT_NE(text.find(" / 20000 件  "), std::string::npos) << text;
        EXPECT_NE(text.find(" 件/秒  残り "), std::string::npos) << text;
        EXPECT_TRUE(text.starts_with("\r")) << text;
        EXPECT_TRUE(text.ends_with("\r\x1b[K")) << text;
    }
}

}  // namespace
