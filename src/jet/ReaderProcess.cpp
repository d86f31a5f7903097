#include "jet/ReaderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "jet/FrameChannel.h"
#include "jet/Wire.h"

extern char** environ;

namespace jet {

namespace {

using namespace protocol;

std::mutex g_programMutex;
std::string g_program;
std::atomic<long long> g_timeoutMs{30000};

// The longest message the engine takes: a long value of up to 1 GB and its
// framing.
constexpr std::size_t kLongestAnswer = (std::size_t{1} << 30) + 64;
// Records asked for in the first batch of a cursor, and in later ones.
constexpr std::uint32_t kFirstBatch = 256;
constexpr std::uint32_t kLaterBatch = 4096;
// How long a reader process that was told to finish may take.
constexpr int kFinishMs = 5000;
// The socket's number in the reader process.
constexpr int kReaderSocket = 3;

std::string besideThisProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "tabulon-reader";
    return (self.parent_path() / "tabulon-reader").string();
}

// Whether the child process ends within the time; it is not reaped.
bool finishes(pid_t pid, int ms) {
    // Called directly: the C library's declaration of pidfd_open lacks C
    // linkage in some versions.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        int ready;
        while ((ready = poll(&ended, 1, ms)) < 0 && errno == EINTR) {
        }
        close(pidfd);
        return ready > 0;
    }
    // Without process descriptors (kernels before 5.3): look now and then.
    for (int waited = 0; waited < ms; waited += 1) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return true;
        usleep(1000);
    }
    return false;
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

// The reader process and the answers to the requests sent to it. Each
// request that has an answer gets a ticket; answers come in the order of
// the tickets, and one that arrives before it is wanted is kept.
class ReaderProcess {
public:
    ReaderProcess(const std::string& program, const std::string& path);
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;

    // Sends a request; its ticket when it has an answer.
    std::uint64_t send(wire::Writer& request, bool answered);
    // Sends a request that needs no answer, if the process still runs;
    // never fails.
    void sendQuietly(wire::Writer& request) noexcept;
    // The answer to a ticket (whose kind is not yet read). An error answer
    // is thrown as its ReadError.
    std::vector<std::uint8_t> answer(std::uint64_t ticket);
    // The answer to a ticket will not be wanted.
    void forget(std::uint64_t ticket) noexcept;
    [[noreturn]] void fail(const std::string& why);
    pid_t pid() const { return pid_; }

private:
    int timeoutMs() const { return static_cast<int>(std::min<long long>(g_timeoutMs.load(), 1 << 30)); }
    void end(bool force) noexcept;

    std::string path_;
    pid_t pid_ = -1;
    int fd_ = -1;
    bool broken_ = false;
    std::string brokenWhy_;
    std::uint64_t nextTicket_ = 1;  // ticket 0 is the answer to the opening
    std::uint64_t nextAnswer_ = 0;
    std::map<std::uint64_t, std::vector<std::uint8_t>> kept_;
    std::set<std::uint64_t> forgotten_;
};

ReaderProcess::ReaderProcess(const std::string& program, const std::string& path) : path_(path) {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw ReadError(ReadFailure::Damaged, path + ": no socket for the reader process");
    fd_ = pair[0];
    // Kept away from the numbers the spawn sets up.
    const int childEnd = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
    close(pair[1]);
    if (childEnd < 0) {
        close(fd_);
        throw ReadError(ReadFailure::Damaged, path + ": no socket for the reader process");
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
    std::string arg1 = path;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    const int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(childEnd);
    if (spawned != 0) {
        close(fd_);
        throw ReadError(ReadFailure::Damaged, path + ": the reader program " + program + " cannot be started: " +
                                                  std::strerror(spawned));
    }
}

ReaderProcess::~ReaderProcess() { end(broken_ || !kept_.empty() || nextAnswer_ != nextTicket_); }

void ReaderProcess::end(bool force) noexcept {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    if (pid_ <= 0) return;
    int status = 0;
    // Hung up on, it finishes by itself; one that does not finish in time
    // is ended.
    if (!force && finishes(pid_, kFinishMs)) {
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return;
    }
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

void ReaderProcess::fail(const std::string& why) {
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
                while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
                }
            } else {
                brokenWhy_ += " (it " + describeStatus(status) + ")";
            }
            pid_ = -1;
        }
    }
    throw ReadError(ReadFailure::Damaged, path_ + ": the reader process " + brokenWhy_);
}

std::uint64_t ReaderProcess::send(wire::Writer& request, bool answered) {
    if (broken_) fail(brokenWhy_);
    if (FrameChannel(fd_).send(request.finish(), timeoutMs()) != FrameChannel::Result::Done)
        fail("stopped taking requests");
    return answered ? nextTicket_++ : 0;
}

void ReaderProcess::sendQuietly(wire::Writer& request) noexcept {
    if (broken_ || fd_ < 0) return;
    FrameChannel(fd_).send(request.finish(), timeoutMs());
}

void ReaderProcess::forget(std::uint64_t ticket) noexcept {
    if (kept_.erase(ticket) == 0 && ticket >= nextAnswer_) forgotten_.insert(ticket);
}

std::vector<std::uint8_t> ReaderProcess::answer(std::uint64_t ticket) {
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

namespace {

// The records of a cursor in the reader process, a batch at a time.
class IsolatedCursor : public Cursor {
public:
    IsolatedCursor(std::shared_ptr<ReaderProcess> process, std::uint32_t id, std::size_t columns)
        : process_(std::move(process)), id_(id), columns_(columns) {
        ask(kFirstBatch);
    }

    ~IsolatedCursor() override {
        if (pending_) process_->forget(*pending_);
        wire::Writer close(kCloseCursor);
        close.u32(id_);
        process_->sendQuietly(close);
    }

    bool next(Record& record) override {
        while (left_ == 0) {
            if (end_) return false;
            if (!pending_) ask(kLaterBatch);
            const std::uint64_t ticket = *pending_;
            pending_.reset();
            batch_ = process_->answer(ticket);
            try {
                in_ = wire::Reader(batch_);
                if (in_.kind() != kRecords || batch_.size() < 6) throw wire::WireError("not records");
                left_ = in_.u32();
                end_ = batch_.back() == 1;
            } catch (const wire::WireError&) {
                process_->fail("sent a message that does not hold together");
            }
            if (!end_) ask(kLaterBatch);
        }
        try {
            getRecord(in_, columns_, record);
        } catch (const wire::WireError&) {
            process_->fail("sent a record that does not hold together");
        }
        --left_;
        return true;
    }

private:
    void ask(std::uint32_t most) {
        wire::Writer request(kNext);
        request.u32(id_);
        request.u32(most);
        pending_ = process_->send(request, true);
    }

    std::shared_ptr<ReaderProcess> process_;
    std::uint32_t id_;
    std::size_t columns_;
    std::optional<std::uint64_t> pending_;
    std::vector<std::uint8_t> batch_;
    wire::Reader in_{{}};
    std::uint32_t left_ = 0;
    bool end_ = false;
};

constexpr std::size_t kLongValueHeader = 12;
constexpr std::uint32_t kLongValueInline = 0x80000000u;
constexpr std::uint32_t kLongValueLength = 0x3FFFFFFFu;

}  // namespace

IsolatedReader::IsolatedReader(const std::string& path)
    : process_(std::make_shared<ReaderProcess>(readerProgram(), path)) {
    const std::vector<std::uint8_t> opened = process_->answer(0);
    try {
        wire::Reader in(opened);
        if (in.kind() != kOpened) throw wire::WireError("not the opening");
        textFormat_ = getTextFormat(in);
        catalog_ = getCatalog(in);
    } catch (const wire::WireError&) {
        process_->fail("sent a message that does not hold together");
    }
}

IsolatedReader::~IsolatedReader() = default;

TableInfo IsolatedReader::table(const CatalogEntry& entry) {
    wire::Writer request(kTable);
    request.u32(entry.definitionPage);
    const std::vector<std::uint8_t> answer = process_->answer(process_->send(request, true));
    try {
        wire::Reader in(answer);
        if (in.kind() != kTableInfo) throw wire::WireError("not a table");
        TableInfo info = getTableInfo(in);
        columnCounts_[entry.definitionPage] = info.columns.size();
        return info;
    } catch (const wire::WireError&) {
        process_->fail("sent a message that does not hold together");
    }
}

std::unique_ptr<Cursor> IsolatedReader::records(const CatalogEntry& entry) {
    if (!columnCounts_.contains(entry.definitionPage)) table(entry);
    wire::Writer request(kOpenCursor);
    request.u32(entry.definitionPage);
    const std::vector<std::uint8_t> answer = process_->answer(process_->send(request, true));
    std::uint32_t id = 0, columns = 0;
    try {
        wire::Reader in(answer);
        if (in.kind() != kCursor) throw wire::WireError("not a cursor");
        id = in.u32();
        columns = in.u32();
        if (columns != columnCounts_[entry.definitionPage]) throw wire::WireError("another number of columns");
    } catch (const wire::WireError&) {
        process_->fail("sent a message that does not hold together");
    }
    return std::make_unique<IsolatedCursor>(process_, id, columns);
}

std::vector<std::uint8_t> IsolatedReader::longValue(std::span<const std::uint8_t> field) {
    // A value kept in the field itself needs no trip to the reader process.
    if (field.size() >= kLongValueHeader) {
        const std::uint32_t word = static_cast<std::uint32_t>(field[0]) | static_cast<std::uint32_t>(field[1]) << 8 |
                                   static_cast<std::uint32_t>(field[2]) << 16 |
                                   static_cast<std::uint32_t>(field[3]) << 24;
        const std::uint32_t length = word & kLongValueLength;
        if ((word & kLongValueInline) != 0 && length <= field.size() - kLongValueHeader)
            return std::vector<std::uint8_t>(field.begin() + kLongValueHeader,
                                             field.begin() + static_cast<std::ptrdiff_t>(kLongValueHeader + length));
    }
    wire::Writer request(kLongValue);
    request.bytes(field);
    const std::vector<std::uint8_t> answer = process_->answer(process_->send(request, true));
    try {
        wire::Reader in(answer);
        if (in.kind() != kBytes) throw wire::WireError("not bytes");
        const auto bytes = in.bytes();
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    } catch (const wire::WireError&) {
        process_->fail("sent a message that does not hold together");
    }
}

int IsolatedReader::probeFileChange(protocol::FileChange change, const std::string& path, const std::string& other) {
    wire::Writer request(kProbeFileChange);
    request.u8(static_cast<std::uint8_t>(change));
    request.text(path);
    request.text(other);
    const std::vector<std::uint8_t> answer = process_->answer(process_->send(request, true));
    try {
        wire::Reader in(answer);
        if (in.kind() != kStatus) throw wire::WireError("not a status");
        return in.i32();
    } catch (const wire::WireError&) {
        process_->fail("sent a message that does not hold together");
    }
}

void IsolatedReader::probeCrash() {
    wire::Writer request(kProbeCrash);
    process_->send(request, false);
}

void IsolatedReader::probeStall() {
    wire::Writer request(kProbeStall);
    process_->send(request, false);
}

pid_t IsolatedReader::processId() const { return process_->pid(); }

}  // namespace jet
