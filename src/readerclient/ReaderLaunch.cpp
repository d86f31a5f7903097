// Starting reader processes, and reaping those hung up on once they finish.
//
// The locks: the window and tabulon-export use the engine from their one
// thread, but the engine is an automation object that any thread may create
// and use (a test reads on a thread of its own), and the process kept ahead
// is started from the application's event loop on the thread that runs it
// (SpareReader.cpp). The state that every reader of the program shares (the
// reader program's path, the processes left to finish) is therefore locked.

#include "readerclient/ReaderLaunch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "readerclient/ReaderProcess.h"

extern char** environ;

namespace readerclient {

namespace {

std::mutex g_programMutex;
std::string g_program;

// Processes hung up on that have not yet been seen to finish.
struct Finishing {
    pid_t pid;
    pid_t owner;  // the process that started it (a forked copy of the program is not)
    std::chrono::steady_clock::time_point since;
};
// The list and its lock are never destroyed: the process kept ahead joins
// the list as the program exits, when the objects of this file may already
// be gone.
struct FinishingList {
    std::mutex mutex;
    std::vector<Finishing> processes;
};
FinishingList& finishing() {
    static auto* const list = new FinishingList;
    return *list;
}

// How long a reader process that was hung up on may take to finish.
constexpr std::chrono::seconds kFinishTime{5};
// The socket's number in the reader process.
constexpr int kReaderSocket = 3;

// The reader beside the running program (in the build tree), else where an
// installation puts it relative to the program's folder (bin/ and
// libexec/tabulon/ under one prefix).
std::string besideThisProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "tabulon-reader";
    const std::filesystem::path beside = self.parent_path() / "tabulon-reader";
    const std::filesystem::path installed = self.parent_path() / TABULON_READER_FROM_PROGRAM / "tabulon-reader";
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error))
        return installed.lexically_normal().string();
    return beside.string();
}

// Every process started and not yet reaped, in slots that a signal handler
// may read. The slots belong to the process that filled them: a forked copy
// of the program finds them filled by its parent and starts afresh.
constexpr std::size_t kSlots = 64;
std::array<std::atomic<pid_t>, kSlots> g_started{};
std::atomic<pid_t> g_slotsOwner{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "a signal handler reads the slots");

void remember(pid_t pid) noexcept {
    const pid_t self = getpid();
    if (g_slotsOwner.exchange(self) != self)
        for (auto& slot : g_started) slot = 0;
    for (auto& slot : g_started) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
    // With every slot taken the process is still reaped in the usual ways,
    // only not by a signal handler.
}

void forget(pid_t pid) noexcept {
    for (auto& slot : g_started) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

// waitpid, with the signals that end the program held until the slot is
// cleared: their handler never sees the number of a process already reaped
// (which the system may have given to another).
pid_t waitAndForget(pid_t pid, int& status, int options) noexcept {
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    pid_t got;
    while ((got = waitpid(pid, &status, options)) < 0 && errno == EINTR) {
    }
    if (got == pid || (got < 0 && errno == ECHILD)) forget(pid);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return got;
}

void reap(pid_t pid) noexcept {
    int status = 0;
    waitAndForget(pid, status, 0);
}

}  // namespace

void setReaderProgram(const std::string& path) {
    std::lock_guard lock(g_programMutex);
    g_program = path;
}

std::string readerProgram() {
    std::lock_guard lock(g_programMutex);
    return g_program.empty() ? besideThisProgram() : g_program;
}

LaunchedReader launchReader(const std::string& program) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw ReadError(ReadFailure::ReaderLost, "no socket for the reader process " + program);
    const int ours = pair[0];
    // Kept away from the numbers the spawn sets up.
    const int childEnd = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    close(pair[1]);
    if (childEnd < 0) {
        close(ours);
        throw ReadError(ReadFailure::ReaderLost, "no socket for the reader process " + program);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // libmdb warns on standard error about damaged rows; the reader's answers
    // carry everything the user is to see, so its warnings go nowhere.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kReaderSocket);
    posix_spawn_file_actions_addclosefrom_np(&actions, kReaderSocket + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(childEnd);
    if (spawned != 0) {
        close(ours);
        throw ReadError(ReadFailure::ReaderLost,
                        "the reader program " + program + " cannot be started: " + std::strerror(spawned));
    }
    remember(pid);
    return {pid, ours};
}

void killReader(pid_t pid) noexcept {
    kill(pid, SIGKILL);
    reap(pid);
}

void reapFinishedReaders() noexcept {
    const auto now = std::chrono::steady_clock::now();
    FinishingList& list = finishing();
    std::lock_guard lock(list.mutex);
    std::erase_if(list.processes, [now](const Finishing& process) {
        if (process.owner != getpid()) return true;
        int status = 0;
        if (reapIfEnded(process.pid, status)) return true;
        if (now - process.since < kFinishTime) return false;
        killReader(process.pid);
        return true;
    });
}

void leaveReaderToFinish(pid_t pid) noexcept {
    try {
        {
            FinishingList& list = finishing();
            std::lock_guard lock(list.mutex);
            list.processes.push_back({pid, getpid(), std::chrono::steady_clock::now()});
        }
        reapFinishedReaders();
    } catch (...) {
        killReader(pid);
    }
}

bool reapIfEnded(pid_t pid, int& status) noexcept { return waitAndForget(pid, status, WNOHANG) == pid; }

void endAllReaders() noexcept {
    {
        FinishingList& list = finishing();
        std::lock_guard lock(list.mutex);
        for (const Finishing& process : list.processes)
            if (process.owner == getpid()) killReader(process.pid);
        list.processes.clear();
    }
    if (g_slotsOwner != getpid()) return;
    for (auto& slot : g_started)
        if (const pid_t pid = slot.load(); pid > 0) killReader(pid);
}

void endAllReadersFromSignalHandler() noexcept {
    // kill, waitpid and getpid are async-signal-safe; the slots are atomics
    // free of locks.
    if (g_slotsOwner != getpid()) return;
    for (auto& slot : g_started) {
        const pid_t pid = slot.exchange(0);
        if (pid <= 0) continue;
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

std::string describeStatus(int status) {
    if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "stopped";
}

}  // namespace readerclient
