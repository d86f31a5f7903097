#include "jet/ReaderConnection.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "jet/FrameChannel.h"
#include "jet/ReaderProcess.h"
#include "jet/ReaderProtocol.h"

extern char** environ;

namespace jet {

namespace {

using namespace protocol;

std::mutex g_programMutex;
std::string g_program;
std::atomic<long long> g_timeoutMs{30000};

// Processes hung up on that have not yet been seen to finish (declared
// before the kept process, which may join them at exit).
struct Finishing {
    pid_t pid;
    pid_t owner;  // the process that started it (a forked copy of the program is not)
    std::chrono::steady_clock::time_point since;
};
std::mutex g_finishingMutex;
std::vector<Finishing> g_finishing;

// The process kept ready, when the program keeps one.
std::mutex g_spareMutex;
bool g_keepSpare = false;
std::shared_ptr<ReaderConnection> g_spare;

// The longest message the engine takes: the longest value the reader sends
// (kMostValueBytes) with room for its framing, or a catalogue or batch of
// records, which are far smaller.
constexpr std::size_t kLongestAnswer = std::size_t{kMostValueBytes} + (std::size_t{1} << 20);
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

void reap(pid_t pid) noexcept {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Reaps the processes hung up on that have finished, and ends those that
// took longer than they may.
void reapFinished() noexcept {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(g_finishingMutex);
    std::erase_if(g_finishing, [now](const Finishing& process) {
        if (process.owner != getpid()) return true;
        int status = 0;
        if (waitpid(process.pid, &status, WNOHANG) == process.pid) return true;
        if (now - process.since < kFinishTime) return false;
        kill(process.pid, SIGKILL);
        reap(process.pid);
        return true;
    });
}

// A process hung up on finishes by itself; nobody waits for it.
void leaveToFinish(pid_t pid) noexcept {
    try {
        {
            std::lock_guard lock(g_finishingMutex);
            g_finishing.push_back({pid, getpid(), std::chrono::steady_clock::now()});
        }
        reapFinished();
    } catch (...) {
        kill(pid, SIGKILL);
        reap(pid);
    }
}

std::string describeStatus(int status) {
    if (WIFSIGNALED(status)) return "was ended by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "stopped";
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

void setReaderTimeout(std::chrono::milliseconds timeout) { g_timeoutMs = timeout.count(); }

ReaderConnection::Identity ReaderConnection::Identity::now() {
    return {getuid(), geteuid(), getgid(), getegid()};
}

ReaderConnection::ReaderConnection(const std::string& program)
    : program_(program), owner_(getpid()), identity_(Identity::now()) {
    reapFinished();
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw ReadError(ReadFailure::ReaderLost, "no socket for the reader process " + program);
    fd_ = pair[0];
    // Kept away from the numbers the spawn sets up.
    const int childEnd = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    close(pair[1]);
    if (childEnd < 0) {
        close(fd_);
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
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(childEnd);
    if (spawned != 0) {
        close(fd_);
        throw ReadError(ReadFailure::ReaderLost,
                        "the reader program " + program + " cannot be started: " + std::strerror(spawned));
    }
}

ReaderConnection::~ReaderConnection() { end(broken_ || !kept_.empty() || nextAnswer_ != nextTicket_); }

void ReaderConnection::end(bool force) noexcept {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    // In a forked copy of the program the process is not this one's to end.
    if (pid_ <= 0 || owner_ != getpid()) return;
    if (force) {
        kill(pid_, SIGKILL);
        reap(pid_);
    } else {
        leaveToFinish(pid_);
    }
    pid_ = -1;
}

void ReaderConnection::fail(const std::string& why) {
    if (!broken_) {
        broken_ = true;
        brokenWhy_ = why;
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
        if (pid_ > 0) {
            int status = 0;
            // A process that died is reaped as it is; one that still runs is ended.
            if (waitpid(pid_, &status, WNOHANG) != pid_) {
                kill(pid_, SIGKILL);
                reap(pid_);
            } else {
                brokenWhy_ += " (it " + describeStatus(status) + ")";
            }
            pid_ = -1;
        }
    }
    throw ReadError(ReadFailure::ReaderLost, (path_.empty() ? program_ : path_) + ": the reader process " + brokenWhy_);
}

std::uint64_t ReaderConnection::send(wire::Writer& request, bool answered) {
    if (broken_) fail(brokenWhy_);
    if (FrameChannel(fd_).send(request.finish(), timeoutMs()) != FrameChannel::Result::Done)
        fail("stopped taking requests");
    return answered ? nextTicket_++ : 0;
}

void ReaderConnection::sendQuietly(wire::Writer& request) noexcept {
    if (broken_ || fd_ < 0) return;
    FrameChannel(fd_).send(request.finish(), timeoutMs());
}

void ReaderConnection::forget(std::uint64_t ticket) noexcept {
    if (kept_.erase(ticket) == 0 && ticket >= nextAnswer_) forgotten_.insert(ticket);
}

std::vector<std::uint8_t> ReaderConnection::answer(std::uint64_t ticket) {
    std::vector<std::uint8_t> message;
    if (auto it = kept_.find(ticket); it != kept_.end()) {
        message = std::move(it->second);
        kept_.erase(it);
    } else {
        for (;;) {
            if (broken_) fail(brokenWhy_);
            switch (FrameChannel(fd_).receive(message, timeoutMs(), kLongestAnswer)) {
            case FrameChannel::Result::Done: break;
            case FrameChannel::Result::Closed: fail("stopped");
            case FrameChannel::Result::TimedOut: fail("stopped making progress");
            }
            const std::uint64_t got = nextAnswer_++;
            if (got == ticket) break;
            if (forgotten_.erase(got) == 0) kept_.emplace(got, std::move(message));
        }
    }
    if (message.front() == kError) {
        wire::Reader in(message);
        in.kind();
        try {
            throwError(in);
        } catch (const wire::WireError&) {
            fail("sent a message that does not hold together");
        }
    }
    return message;
}

int ReaderConnection::timeoutMs() const {
    return static_cast<int>(std::min<long long>(g_timeoutMs.load(), 1 << 30));
}

bool ReaderConnection::running() {
    if (broken_ || pid_ <= 0 || owner_ != getpid()) return false;
    // Started as another user, it would not read what this one may read.
    if (identity_ != Identity::now()) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    return false;
}

std::uint64_t ReaderConnection::open(const std::string& path, const std::u16string& password) {
    path_ = path;
    // The process may have been started long before: a relative path is
    // made whole here, where it was given.
    std::string sent = path;
    if (!path.empty() && path.front() != '/') {
        std::error_code error;
        const std::filesystem::path whole = std::filesystem::absolute(path, error);
        if (!error) sent = whole.string();
    }
    wire::Writer request(kOpenFile);
    request.text(sent);
    request.text(password);
    return send(request, true);
}

std::shared_ptr<ReaderConnection> ReaderConnection::start(const std::string& program) {
    std::shared_ptr<ReaderConnection> spare;
    {
        std::lock_guard lock(g_spareMutex);
        spare = std::move(g_spare);
    }
    if (spare && spare->program() == program && spare->running()) return spare;
    return std::make_shared<ReaderConnection>(program);
}

void startSpareReader(const std::string& program) noexcept {
    std::lock_guard lock(g_spareMutex);
    if (!g_keepSpare || g_spare) return;
    try {
        g_spare = std::make_shared<ReaderConnection>(program);
    } catch (...) {
        // The next open starts its own process and reports what fails.
    }
}

void startSpareReaderLater(const std::string& program) {
    {
        std::lock_guard lock(g_spareMutex);
        if (!g_keepSpare || g_spare) return;
    }
    // Started once the program's command is done, when it waits for the user
    // again, not while the command waits for its own reader process.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, [program] { startSpareReader(program); }, Qt::QueuedConnection);
        return;
    }
    startSpareReader(program);
}

void keepReaderReady(bool keep) {
    std::shared_ptr<ReaderConnection> dropped;
    {
        std::lock_guard lock(g_spareMutex);
        g_keepSpare = keep;
        if (!keep) dropped = std::move(g_spare);
    }
    if (keep) startSpareReader(readerProgram());
}

pid_t readyReaderProcessId() {
    std::lock_guard lock(g_spareMutex);
    return g_spare ? g_spare->pid() : -1;
}

}  // namespace jet
