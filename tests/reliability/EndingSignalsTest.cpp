// Both programs handle every signal that ends them by default and comes
// from outside them, so that a partial export never stays behind (what
// each does is tried through tabulon-export in ExportReplaceTest, on the
// file code both write through), and ignore SIGXFSZ, so that a file size
// limit is a write error with its message: their signal dispositions as
// the system shows them while they run.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

extern char** environ;

namespace {

// A signal set of /proc/PID/status ("SigCgt:", "SigIgn:"): bit n-1 for signal n.
std::uint64_t signalSet(pid_t pid, const std::string& field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()), nullptr, 16);
    return 0;
}

std::uint64_t bit(int signal) { return std::uint64_t{1} << (signal - 1); }

TEST(EndingSignalsTest, BothProgramsHandleEveryEndingSignalAndIgnoreTheFileSizeOne) {
    testsupport::TempDir dir;
    const std::string db = dir.file("db.mdb");
    {
        mkmdb::DatabaseWriter writer(db);
        writer.addTable({u"t", {mkmdb::Column::of(u"id", mkmdb::Kind::LongInteger)}}).addRow({std::int64_t{1}});
        writer.finish();
    }
    std::vector<int> ending = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                               SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) ending.push_back(signal);
    const struct {
        const char* name;
        std::vector<std::string> args;
    } programs[] = {
        // The command waits for the password on its standard input, a pipe
        // this test holds open.
        {"tabulon-export", {TABULON_EXPORT_EXE, "--password-stdin", db, "t"}},
        // The window, offscreen, waits for its user.
        {"tabulon", {TABULON_PROGRAM_EXE, db}},
    };
    for (const auto& program : programs) {
        SCOPED_TRACE(program.name);
        int input[2];
        ASSERT_EQ(pipe(input), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<char*> argv;
        for (const std::string& arg : program.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        // The handlers are in place once the program has started up.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while ((signalSet(pid, "SigCgt:") & bit(SIGTERM)) == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::uint64_t caught = signalSet(pid, "SigCgt:");
        const std::uint64_t ignored = signalSet(pid, "SigIgn:");
        kill(pid, SIGKILL);
        close(input[1]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the program ended before it was looked at";
        for (int signal : ending) EXPECT_NE(caught & bit(signal), 0u) << strsignal(signal);
        EXPECT_NE(ignored & bit(SIGXFSZ), 0u);
    }
}

}  // namespace
