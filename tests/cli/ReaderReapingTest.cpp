// tabulon-export ends its reader processes before it ends, however it ends:
// after a success, after a failure and when a signal ends it. The test makes
// itself the subreaper of what it starts, so that a reader that its command
// leaves behind (running, or ended and never waited for) becomes the test's
// own child, where it is seen.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "mkmdb/Sample.h"
#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

extern char** environ;

namespace {

// The reader processes whose parent is `parent`, from /proc.
std::set<pid_t> readersOf(pid_t parent) {
    std::set<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;  // it ended meanwhile
        // "pid (comm) state ppid ...": the name may hold spaces and ")".
        const std::size_t open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string comm = stat.substr(open + 1, close - open - 1);
        char state = 0;
        long ppid = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &ppid) != 2) continue;
        if (comm.starts_with("tabulon-reader") && ppid == parent) found.insert(std::stoi(name));
    }
    return found;
}

pid_t start(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string program = TABULON_EXPORT_EXE;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : -1;
}

class ReaderReapingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
        // The test program's own readers (one kept ready) are not the runs'.
        before = readersOf(getpid());
        mkmdb::DatabaseWriter db(database);
        mkmdb::sample::writeBigTable(db, 2000);
        db.finish();
    }
    void TearDown() override {
        // Whatever a run left is reaped here, so that a failure stays one.
        for (pid_t pid : readersOf(getpid()))
            if (!before.contains(pid)) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    // The readers that runs left behind: now children of this process.
    std::set<pid_t> leftBehind() {
        std::set<pid_t> left;
        for (pid_t pid : readersOf(getpid()))
            if (!before.contains(pid)) left.insert(pid);
        return left;
    }

    testsupport::TempDir dir;
    std::string database = dir.file("big.mdb");
    std::set<pid_t> before;
};

TEST_F(ReaderReapingTest, NoReaderOutlivesARunThatSucceedsOrFails) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {"the table list", {database}, 0},
        {"a table to standard output", {database, "big"}, 0},
        {"a table to a file", {database, "big", dir.file("out.tsv"), "--force"}, 0},
        {"every table", {"--all", dir.file("all"), "--force", database}, 0},
        {"a SQLite database", {"--sqlite", dir.file("out.db"), "--force", database}, 0},
        {"a workbook", {"--xlsx", dir.file("out.xlsx"), "--force", database}, 0},
        {"a missing table", {database, "NoSuchTable"}, 1},
        {"an output that exists", {database, "big", dir.file("out.tsv")}, 1},
        {"an output that cannot be written", {database, "big", "/dev/full", "--force"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several runs each: a reader left to finish is often gone by the time
        // its command ends, but not always.
        for (int run = 0; run < 5; ++run) {
            const pid_t pid = start(c.args);
            ASSERT_GT(pid, 0);
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), c.status);
            EXPECT_EQ(leftBehind(), std::set<pid_t>{}) << "run " << run;
        }
    }
}

TEST_F(ReaderReapingTest, NoReaderOutlivesARunEndedByASignal) {
    // The output is a pipe that this test holds open and never reads: the
    // command waits in it once the pipe is full, its reader started, until
    // the signal comes.
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int unread = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(unread, 0);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = start({database, "big", fifo, "--force"});
        ASSERT_GT(pid, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (readersOf(pid).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const std::set<pid_t> readers = readersOf(pid);
        ASSERT_EQ(readers.size(), 1u) << "the run started no reader";
        // The reader has answered the opening: the command is writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(kill(pid, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(leftBehind(), std::set<pid_t>{});
        // Nor is the reader anywhere else.
        EXPECT_NE(kill(*readers.begin(), 0), 0);
    }
    close(unread);
}

}  // namespace
