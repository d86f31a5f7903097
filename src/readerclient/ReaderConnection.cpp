// The connection to one reader process: requests sent, answers matched to
// their tickets, and the process ended when it fails. A connection is used
// by one thread at a time.

#include "readerclient/ReaderConnection.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <filesystem>
#include <vector>

#include "readerclient/ReaderLaunch.h"
#include "readerclient/ReaderProcess.h"
#include "platform/work/Work.h"
#include "readerlink/FrameChannel.h"
#include "readerlink/ReaderProtocol.h"

namespace readerclient {

using namespace readerlink;

namespace {

using namespace protocol;

std::atomic<long long> g_timeoutMs{30000};

}  // namespace

void setReaderTimeout(std::chrono::milliseconds timeout) { g_timeoutMs = timeout.count(); }

ReaderConnection::Identity ReaderConnection::Identity::now() {
    return {getuid(), geteuid(), getgid(), getegid()};
}

ReaderConnection::ReaderConnection(const std::string& program)
    : program_(program), owner_(getpid()), identity_(Identity::now()) {
    reapFinishedReaders();
    const LaunchedReader started = launchReader(program);
    pid_ = started.pid;
    fd_ = started.socket;
    channel_ = FrameChannel(fd_);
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
        killReader(pid_);
    } else {
        leaveReaderToFinish(pid_);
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
            if (!reapIfEnded(pid_, status)) {
                killReader(pid_);
            } else {
                brokenWhy_ += " (it " + describeStatus(status) + ")";
            }
            pid_ = -1;
        }
    }
    throw ReadError(ReadFailure::ReaderLost, (path_.empty() ? program_ : path_) + ": the reader process " + brokenWhy_);
}

std::uint64_t ReaderConnection::send(wire::Writer& request, bool answered, bool now) {
    if (broken_) fail(brokenWhy_);
    ++sent_[request.kind()];
    const std::span<const std::uint8_t> frame = request.finish();
    queued_.insert(queued_.end(), frame.begin(), frame.end());
    if (now) flush();
    return answered ? nextTicket_++ : 0;
}

void ReaderConnection::flush() {
    if (queued_.empty()) return;
    if (broken_) fail(brokenWhy_);
    const FrameChannel::Result sent = channel_.send(queued_, limits());
    queued_.clear();
    switch (sent) {
    case FrameChannel::Result::Done: break;
    case FrameChannel::Result::Interrupted: fail("was given up: the work waiting for it was stopped");
    default: fail("stopped taking requests");
    }
}

void ReaderConnection::sendQuietly(wire::Writer& request) noexcept {
    if (broken_ || fd_ < 0) return;
    try {
        const std::span<const std::uint8_t> frame = request.finish();
        queued_.insert(queued_.end(), frame.begin(), frame.end());
        ++sent_[request.kind()];
    } catch (...) {
        // Without memory for it the request is not sent: it only lets the
        // reader free what it keeps.
    }
}

void ReaderConnection::forget(std::uint64_t ticket) noexcept {
    if (kept_.erase(ticket) == 0 && ticket >= nextAnswer_) forgotten_.insert(ticket);
}

std::vector<std::uint8_t> ReaderConnection::answer(std::uint64_t ticket) {
    std::vector<std::uint8_t> message;
    answer(ticket, message);
    return message;
}

void ReaderConnection::answer(std::uint64_t ticket, std::vector<std::uint8_t>& message) {
    if (auto it = kept_.find(ticket); it != kept_.end()) {
        message = std::move(it->second);
        kept_.erase(it);
    } else {
        flush();
        for (;;) {
            if (broken_) fail(brokenWhy_);
            switch (channel_.receive(message, limits(), kLongestAnswer)) {
            case FrameChannel::Result::Done: break;
            case FrameChannel::Result::Closed: fail("stopped, or sent a message longer than any answer");
            case FrameChannel::Result::TimedOut: fail("did not answer in time");
            case FrameChannel::Result::Interrupted: fail("was given up: the work waiting for it was stopped");
            }
            const std::uint64_t got = nextAnswer_++;
            if (got == ticket) break;
            if (forgotten_.erase(got) == 0) kept_.emplace(got, std::move(message));
        }
    }
    // FrameChannel gives no empty message: each starts with its kind.
    assert(!message.empty());
    if (message.front() == kError) {
        wire::Reader in(message);
        in.kind();
        try {
            throwError(in);
        } catch (const wire::WireError&) {
            fail("sent a message that does not hold together");
        }
    }
}

// Each message may take the timeout as a whole. While work of the window
// waits (platform/work/Work.h), its cancel ends the wait at once.
FrameChannel::Limits ReaderConnection::limits() {
    const platform::Work* work = platform::Work::runningHere();
    return {static_cast<int>(std::min<long long>(g_timeoutMs.load(), 1 << 30)),
            work != nullptr ? work->stopDescriptor() : -1};
}

bool ReaderConnection::running() {
    if (broken_ || pid_ <= 0 || owner_ != getpid()) return false;
    // Started as another user, it would not read what this one may read.
    if (identity_ != Identity::now()) return false;
    int status = 0;
    if (!reapIfEnded(pid_, status)) return true;
    pid_ = -1;
    return false;
}

std::uint64_t ReaderConnection::open(const std::string& path, const std::u16string& password,
                                     std::uint16_t codePage) {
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
    request.u32(codePage);
    return send(request, true);
}

}  // namespace readerclient
