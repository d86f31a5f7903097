// tabulon-export replaces an output file only by a complete new one: an
// export that fails or is interrupted leaves the earlier file byte for byte
// and no partial file; the database itself is never an output.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "mkmdb/Database.h"
#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

namespace {

using namespace testsupport;

// Unlike anything an export writes here, so a single comparison tells whether the old file is
// still in place.
const std::string kEarlier = "earlier\tcontents\r\n";

// Starts tabulon-export; `inChild` runs in the child before it starts.
pid_t startExport(const std::vector<std::string>& args, const std::string& errFile,
                  const std::function<void()>& inChild = nullptr) {
    const pid_t child = fork();
    if (child == 0) {
        // Truncated at each start, so the tests can use one error file again and again and read
        // just the last run's messages.
        const int e = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int o = open("/dev/null", O_WRONLY);
        dup2(o, 1);
        dup2(e, 2);
        // Runs after the redirections and before execv, which keeps the file mode creation mask,
        // the resource limits and ignored signals. What it sets therefore holds for the export and
        // not for the test process.
        if (inChild) inChild();
        std::vector<char*> argv{const_cast<char*>(TABULON_EXPORT_EXE)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(TABULON_EXPORT_EXE, argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and buffers copied from the
        // test process, and 127 differs from the statuses the tests expect.
        _exit(127);
    }
    return child;
}

// Folds both ways of ending into one number: the exit status, or 128 plus the signal, so death by
// SIGTERM (15) gives 143. A failed waitpid gives -1.
int waitFor(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // directory_iterator promises no order, and the tests compare the whole list, so that any file
    // left behind makes them fail.
    std::sort(names.begin(), names.end());
    return names;
}

// A table of `rows` records whose text makes about 100 bytes a line; with
// `badDateLast`, its last record holds a date that has no text.
std::string writeBigTable(const std::string& path, int rows, bool badDateLast = false) {
    using namespace mkmdb;
    DatabaseWriter db(path);
    auto& t = db.addTable({u"big", {Column::of(u"id", Kind::LongInteger), Column::text(u"text", 100),
                                    Column::of(u"when", Kind::DateTime)}});
    // The bad date comes in the last record so that the export has written the lines before it by
    // the time it fails. The letter changes with the record, from a to z and round again.
    for (int i = 0; i < rows; ++i)
        t.addRow({std::int64_t{i}, std::u16string(80, u'a' + i % 26),
                  Date{badDateLast && i == rows - 1 ? 1e12 : 45000.5}});
    db.finish();
    return path;
}

// A file size limit as `ulimit -f` sets it; the program itself ignores
// SIGXFSZ, so that the write fails with its reason.
void limitFileSize() {
    const rlimit limit{1 << 20, 1 << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The reader process started by `parent`, once there is one.
pid_t readerOf(pid_t parent) {
    // Waits up to about 10 seconds (2000 times 5 ms). As long as there is no child the list is
    // empty, the extraction fails and the loop tries again.
    for (int tries = 0; tries < 2000; ++tries) {
        std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
        pid_t child = 0;
        if (children >> child) return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The caller has to check for this before it sends a signal: kill() with -1 would reach every
    // process the user may signal.
    return -1;
}

bool partialFileIn(const std::string& folder) {
    for (const std::string& name : namesIn(folder))
        if (name.find(".tabulon-partial-") != std::string::npos) return true;
    return false;
}

class ExportReplaceTest : public ::testing::Test {
protected:
    // A table that takes long enough to write to be caught mid-export,
    // written once for all the tests.
    static void SetUpTestSuite() {
        shared_ = new TempDir;
        writeBigTable(shared_->file("big.mdb"), 60000);
    }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }
    static std::string bigDatabase() { return shared_->file("big.mdb"); }

    void SetUp() override {
        out = dir.file("out.tsv");
        writeFile(out, kEarlier);
    }
    static TempDir* shared_;
    TempDir dir;
    TempDir data;  // databases, apart from the output's folder
    std::string out;
};

TempDir* ExportReplaceTest::shared_ = nullptr;

TEST_F(ExportReplaceTest, AnExportThatFailsMidwayLeavesTheEarlierFileAndNothingElse) {
    const std::string good = writeBigTable(data.file("good.mdb"), 30000);
    const std::string bad = writeBigTable(data.file("bad.mdb"), 30000, true);
    struct Case {
        const char* name;
        std::string database;
        std::function<void()> inChild;
        bool killReader;
        std::string err;
    } cases[] = {
        {"a value that cannot be converted", bad, nullptr, false, ""},
        {"a file size limit (ulimit -f)", good, limitFileSize, false,
         "ストリームへの書き込みエラー。ファイルサイズの上限を超えました\n"},
        {"the reader process killed", good, nullptr, true, "データベース形式 '" + good + "' を認識できません。\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = startExport({"--force", c.database, "big", out}, data.file("err"), c.inChild);
        if (c.killReader) {
            // Once the output is being written, the reader is ended.
            for (int i = 0; i < 4000 && !partialFileIn(dir.path()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const pid_t reader = readerOf(child);
            ASSERT_GT(reader, 0);
            kill(reader, SIGKILL);
        }
        EXPECT_EQ(waitFor(child), 1);
        if (!c.err.empty()) {
            EXPECT_EQ(readFile(data.file("err")), c.err);
        }
        EXPECT_FALSE(readFile(data.file("err")).empty());
        EXPECT_EQ(readFile(out), kEarlier);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.tsv"});
    }
}

// Every signal that ends the command by default and comes from outside it
// (of the real-time ones, both ends of their range): the partial file is
// removed, the earlier file stays, and the command ends by that signal.
TEST_F(ExportReplaceTest, InterruptedExportsLeaveTheEarlierFileAndNoPartialFile) {
    const int signals[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM,  SIGPIPE,
                           SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGRTMIN, SIGRTMAX};
    for (int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t child = startExport({"--force", bigDatabase(), "big", out}, data.file("err"), [] {
            // No core file for the signals that would write one.
            const rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
        });
        bool started = false;
        for (int i = 0; i < 4000 && !(started = partialFileIn(dir.path())); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(started) << "the export wrote nothing";
        kill(child, signal);
        EXPECT_EQ(waitFor(child), 128 + signal);
        EXPECT_EQ(readFile(out), kEarlier);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.tsv"});
    }
}

// A pipe or device is written directly; one that no program reads fails at
// once instead of waiting for a reader that never comes.
TEST_F(ExportReplaceTest, APipeThatNoProgramReadsFailsAtOnce) {
    const std::string db = writeBigTable(data.file("small.mdb"), 3);
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A command that would wait ends by the alarm instead (its handler
    // ends it by that signal), not with the status of the message.
    const auto withAlarm = [] { alarm(30); };
    EXPECT_EQ(waitFor(startExport({"--force", db, "big", fifo}, data.file("err"), withAlarm)), 1);
    EXPECT_EQ(readFile(data.file("err")),
              "ファイル \"" + fifo + "\" を作成できません。パイプを読んでいるプログラムがありません\n");
    // A pipe that a program reads gets the table, as a file would.
    EXPECT_EQ(waitFor(startExport({db, "big", dir.file("table.tsv")}, data.file("err"))), 0);
    const int reading = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reading, 0);
    EXPECT_EQ(waitFor(startExport({"--force", db, "big", fifo}, data.file("err"), withAlarm)), 0)
        << readFile(data.file("err"));
    std::string got(1 << 16, '\0');
    const ssize_t n = read(reading, got.data(), got.size());
    close(reading);
    ASSERT_GT(n, 0);
    got.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(got, readFile(dir.file("table.tsv")));
}

TEST_F(ExportReplaceTest, ACompleteExportReplacesTheFileAndKeepsItsMode) {
    const std::string db = writeBigTable(data.file("small.mdb"), 3);
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    EXPECT_EQ(waitFor(startExport({"--force", db, "big", out}, data.file("err"))), 0) << readFile(data.file("err"));
    // The 13 characters are the header line up to its CR, enough to tell the export from the
    // earlier contents.
    EXPECT_EQ(readFile(out).substr(0, 13), "id\ttext\twhen\r");
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Through a link the file it names is replaced, and the link stays.
    const std::string link = dir.file("link.tsv");
    ASSERT_EQ(symlink(out.c_str(), link.c_str()), 0);
    // Puts the earlier contents back; otherwise the header left by the first export would pass for
    // the work of the second.
    writeFile(out, kEarlier);
    EXPECT_EQ(waitFor(startExport({"--force", db, "big", link}, data.file("err"))), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(out).substr(0, 13), "id\ttext\twhen\r");
    // A new file gets the mode the file mode creation mask leaves.
    const std::string fresh = dir.file("fresh.tsv");
    // 0666 without the bits of 027 is 0640. The mask is set in the child, so files the test itself
    // creates are not affected.
    EXPECT_EQ(waitFor(startExport({db, "big", fresh}, data.file("err"), [] { umask(027); })), 0);
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"fresh.tsv", "link.tsv", "out.tsv"}));
}

// The new file takes the replaced one's owner and group before it takes its
// name. Root may give it any; another user who may replace the file (a
// folder all may write) keeps the group he is in, and is told that the
// owner could not be kept. Runs as root, which alone can make the files
// of other users.
TEST_F(ExportReplaceTest, AReplacedFileKeepsItsOwnerAndGroupWhereTheUserMay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the earlier file to another user";
    const std::string db = writeBigTable(data.file("small.mdb"), 3);
    // Every user may read the database and write the output's folder.
    ASSERT_EQ(chmod(data.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(db.c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    constexpr uid_t kUser = 4321;
    constexpr gid_t kGroup = 4322, kOtherGroup = 4323;
    const std::string rootName = [] {
        const passwd* user = getpwuid(0);
        const group* group = getgrgid(0);
        return std::string(user ? user->pw_name : "0") + ":" + (group ? group->gr_name : "0");
    }();
    struct Case {
        const char* who;
        uid_t owner;
        gid_t group;
        std::function<void()> inChild;
        uid_t ownerAfter;
        gid_t groupAfter;
        std::string err;
    } cases[] = {
        {"root, over another user's file", kUser, kOtherGroup, nullptr, kUser, kOtherGroup, ""},
        {"root, over a file of root and another group", 0, kGroup, nullptr, 0, kGroup, ""},
        {"another user in the file's group", 0, kGroup,
         [] {
             const gid_t groups[] = {kGroup};
             if (setgroups(1, groups) != 0 || setgid(kOtherGroup) != 0 || setuid(kUser) != 0) _exit(126);
         },
         kUser, kGroup,
         "ファイル \"" + out + "\" の所有者 " + rootName.substr(0, rootName.find(':')) + ":" + std::to_string(kGroup) +
             " を保てませんでした。新しいファイルの所有者は 4321:4322 です\n"},
    };
    // The TSV and a typed target, each with the start of what it writes.
    const struct {
        std::vector<std::string> args;
        std::string begins;
    } targets[] = {
        {{"--force", db, "big", out}, "id\ttext\twhen\r"},
        {{"--force", "--sqlite", out, db, "big"}, std::string("SQLite format 3\0", 16)},
    };
    for (const auto& target : targets)
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.who) + ", " + target.args[1]);
        writeFile(out, kEarlier);
        ASSERT_EQ(chown(out.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(out.c_str(), 0664), 0);
        EXPECT_EQ(waitFor(startExport(target.args, data.file("err"), c.inChild)), 0);
        EXPECT_EQ(readFile(data.file("err")), c.err);
        EXPECT_EQ(readFile(out).substr(0, target.begins.size()), target.begins);
        struct stat st {};
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, c.ownerAfter);
        EXPECT_EQ(st.st_gid, c.groupAfter);
        EXPECT_EQ(st.st_mode & 07777, 0664u);
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.tsv"});
    }
}

// A symbolic link that names no file yet is an output that exists: it is
// replaced only with --force, and then the file it names is written and the
// link stays. A chain of links that never ends cannot be written.
TEST_F(ExportReplaceTest, ALinkThatNamesNoFileYetIsAnExistingOutput) {
    const std::string db = writeBigTable(data.file("small.mdb"), 3);
    ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
    ASSERT_EQ(symlink("loop.tsv", dir.file("loop.tsv").c_str()), 0);
    const struct {
        const char* link;
        std::string names;    // what the link holds
        std::string written;  // the file that the export writes
    } cases[] = {
        {"absolute.tsv", dir.file("sub/absolute-target.tsv"), dir.file("sub/absolute-target.tsv")},
        {"relative.tsv", "sub/relative-target.tsv", dir.file("sub/relative-target.tsv")},
        {"chain.tsv", "relative.tsv.next", dir.file("sub/chain-target.tsv")},
    };
    ASSERT_EQ(symlink("sub/chain-target.tsv", dir.file("relative.tsv.next").c_str()), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const std::string link = dir.file(c.link);
        ASSERT_EQ(symlink(c.names.c_str(), link.c_str()), 0);
        EXPECT_EQ(waitFor(startExport({db, "big", link}, data.file("err"))), 1);
        EXPECT_EQ(readFile(data.file("err")),
                  "ファイル \"" + link + "\" は既にあります。上書きするには --force を指定してください\n");
        EXPECT_FALSE(std::filesystem::exists(c.written));
        EXPECT_EQ(waitFor(startExport({"--force", db, "big", link}, data.file("err"))), 0)
            << readFile(data.file("err"));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(std::filesystem::read_symlink(link), c.names);
        EXPECT_EQ(readFile(c.written).substr(0, 13), "id\ttext\twhen\r");
        EXPECT_FALSE(partialFileIn(dir.path()));
        EXPECT_FALSE(partialFileIn(dir.file("sub")));
    }
    const std::string loop = dir.file("loop.tsv");
    EXPECT_EQ(waitFor(startExport({"--force", db, "big", loop}, data.file("err"))), 1);
    EXPECT_EQ(readFile(data.file("err")), "ファイル \"" + loop + "\" を作成できません。" +
                                               std::string(std::strerror(ELOOP)) + "\n");
    EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

TEST_F(ExportReplaceTest, TheDatabaseItselfIsNeverTheOutput) {
    const std::string db = writeBigTable(data.file("db.mdb"), 3);
    const std::string before = readFile(db);
    ASSERT_EQ(symlink(db.c_str(), data.file("link.mdb").c_str()), 0);
    // A hard link is a second name for the same file with no link to follow, so comparing resolved
    // paths would not find it.
    ASSERT_EQ(link(db.c_str(), data.file("hard.mdb").c_str()), 0);
    // Leaves the folder and enters it again by name: another spelling of the path to db.mdb.
    const std::string relative = data.path() + "/./../" + std::filesystem::path(data.path()).filename().string() + "/db.mdb";
    for (const std::string& output : {db, data.file("link.mdb"), data.file("hard.mdb"), relative}) {
        SCOPED_TRACE(output);
        // The error file goes to dir this time, because the names in data are compared at the end.
        EXPECT_EQ(waitFor(startExport({"--force", db, "big", output}, dir.file("err"))), 1);
        EXPECT_EQ(readFile(dir.file("err")),
                  "ファイル \"" + output + "\" はデータベースです。データベースには書き込みません\n");
        EXPECT_EQ(readFile(db), before);
    }
    EXPECT_EQ(namesIn(data.path()), (std::vector<std::string>{"db.mdb", "hard.mdb", "link.mdb"}));
}

}  // namespace

namespace {

// The SQLite database, the workbook and the JSON Lines the same: whole or
// not there, the earlier file kept, nothing partial left, also when a signal
// ends the command or a value fails at the last record.
TEST_F(ExportReplaceTest, TheTypedTargetsToo) {
    const std::string big = writeBigTable(data.file("big.mdb"), 30000);
    const std::string bad = writeBigTable(data.file("bad.mdb"), 30000, true);
    struct Target {
        const char* option;
        std::string out;
    } targets[] = {{"--sqlite", dir.file("out.db")}, {"--xlsx", dir.file("out.xlsx")}, {"--jsonl", dir.file("out.jsonl")}};
    std::filesystem::remove(out);
    for (const Target& t : targets) writeFile(t.out, kEarlier);
    const std::vector<std::string> files = namesIn(dir.path());
    auto args = [](const Target& t, const std::string& db) {
        return std::string(t.option) == "--jsonl" ? std::vector<std::string>{"--force", t.option, db, "big", t.out}
                                                   : std::vector<std::string>{"--force", t.option, t.out, db};
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.option);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            SCOPED_TRACE(signal);
            const pid_t child = startExport(args(t, big), data.file("err"));
            bool started = false;
            for (int i = 0; i < 4000 && !(started = partialFileIn(dir.path())); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ASSERT_TRUE(started) << "the export wrote nothing";
            kill(child, signal);
            EXPECT_EQ(waitFor(child), 128 + signal);
            EXPECT_EQ(readFile(t.out), kEarlier);
            EXPECT_EQ(namesIn(dir.path()), files);
        }
        EXPECT_EQ(waitFor(startExport(args(t, bad), data.file("err"))), 1);
        EXPECT_FALSE(readFile(data.file("err")).empty());
        EXPECT_EQ(readFile(t.out), kEarlier);
        EXPECT_EQ(namesIn(dir.path()), files);
        // A disk that fills while the library writes (a file size limit).
        EXPECT_EQ(waitFor(startExport(args(t, big), data.file("err"), limitFileSize)), 1);
        EXPECT_FALSE(readFile(data.file("err")).empty());
        EXPECT_EQ(readFile(t.out), kEarlier);
        EXPECT_EQ(namesIn(dir.path()), files);
    }
}

}  // namespace
