#include "readerlink/FrameChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace readerlink {

FrameChannel::Deadline FrameChannel::deadlineOf(const Limits& limits) {
    if (limits.timeoutMs < 0) return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.timeoutMs);
}

FrameChannel::Result FrameChannel::wait(short events, const Deadline& deadline, int wake) {
    if (!deadline && wake < 0) return Result::Done;  // the call itself blocks
    pollfd p[2] = {{fd_, events, 0}, {wake, POLLIN, 0}};
    for (;;) {
        int timeoutMs = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return Result::TimedOut;
            timeoutMs = static_cast<int>(std::min<long long>(left.count(), 1 << 30));
        }
        const int n = poll(p, wake >= 0 ? 2 : 1, timeoutMs);
        if (n > 0) {
            if (wake >= 0 && p[1].revents != 0) return Result::Interrupted;
            return Result::Done;  // ready, or hung up: the call itself tells
        }
        if (n < 0 && errno != EINTR) return Result::Closed;
    }
}

FrameChannel::Result FrameChannel::send(std::span<const std::uint8_t> message, Limits limits) {
    const Deadline deadline = deadlineOf(limits);
    const bool waits = deadline || limits.wake >= 0;
    std::size_t done = 0;
    while (done < message.size()) {
        if (Result r = wait(POLLOUT, deadline, limits.wake); r != Result::Done) return r;
        const ssize_t n = ::send(fd_, message.data() + done, message.size() - done,
                                 MSG_NOSIGNAL | (waits ? MSG_DONTWAIT : 0));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        } else {
            return Result::Closed;
        }
    }
    return Result::Done;
}

FrameChannel::Result FrameChannel::readExactly(std::uint8_t* to, std::size_t size, const Deadline& deadline, int wake) {
    const bool waits = deadline || wake >= 0;
    std::size_t done = 0;
    while (done < size) {
        if (Result r = wait(POLLIN, deadline, wake); r != Result::Done) return r;
        const ssize_t n = ::recv(fd_, to + done, size - done, waits ? MSG_DONTWAIT : 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        } else {
            return Result::Closed;
        }
    }
    return Result::Done;
}

namespace {
// The buffer's size: many small messages, or the start of a large one.
constexpr std::size_t kBufferBytes = std::size_t{64} << 10;
}  // namespace

FrameChannel::Result FrameChannel::fill(const Deadline& deadline, int wake) {
    if (buffer_.size() < kBufferBytes) buffer_.resize(kBufferBytes);
    if (start_ == end_) {
        start_ = end_ = 0;
    } else if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    const bool waits = deadline || wake >= 0;
    for (;;) {
        // What has come, without waiting; a wait only when nothing has.
        const ssize_t n = ::recv(fd_, buffer_.data() + end_, buffer_.size() - end_, MSG_DONTWAIT);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return Result::Done;
        }
        if (n == 0) return Result::Closed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return Result::Closed;
        if (!waits) {
            const ssize_t got = ::recv(fd_, buffer_.data() + end_, buffer_.size() - end_, 0);
            if (got > 0) {
                end_ += static_cast<std::size_t>(got);
                return Result::Done;
            }
            if (got < 0 && errno == EINTR) continue;
            return Result::Closed;
        }
        if (Result r = wait(POLLIN, deadline, wake); r != Result::Done) return r;
    }
}

bool FrameChannel::arrived() {
    if (end_ > start_ || hungUp_) return true;
    if (buffer_.size() < kBufferBytes) buffer_.resize(kBufferBytes);
    start_ = end_ = 0;
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
        if (n > 0) {
            end_ = static_cast<std::size_t>(n);
            return true;
        }
        if (n < 0 && errno == EINTR) continue;
        // Nothing yet, or the other side hung up (which receive() tells).
        hungUp_ = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return hungUp_;
    }
}

FrameChannel::Result FrameChannel::receive(std::vector<std::uint8_t>& body, Limits limits, std::size_t maxLength) {
    if (hungUp_ && end_ == start_) return Result::Closed;
    const Deadline deadline = deadlineOf(limits);
    while (end_ - start_ < 4)
        if (Result r = fill(deadline, limits.wake); r != Result::Done) return r;
    const std::uint8_t* head = buffer_.data() + start_;
    const std::size_t length = static_cast<std::size_t>(head[0]) | static_cast<std::size_t>(head[1]) << 8 |
                               static_cast<std::size_t>(head[2]) << 16 | static_cast<std::size_t>(head[3]) << 24;
    start_ += 4;
    if (length == 0 || length > maxLength) return Result::Closed;
    // The bytes that came with the length first, then the rest straight
    // into the body, grown as the bytes arrive, so that a false length
    // costs nothing. The bytes a body kept from message to message holds
    // are written over, not cleared first: only what it grows by is filled.
    std::size_t done = std::min(length, end_ - start_);
    if (done > 0) {
        if (body.size() < done) body.resize(done);
        std::memcpy(body.data(), buffer_.data() + start_, done);
        start_ += done;
    }
    constexpr std::size_t kStep = std::size_t{1} << 20;
    while (done < length) {
        const std::size_t upTo = std::min(length, done + kStep);
        if (body.size() < upTo) body.resize(upTo);
        if (Result r = readExactly(body.data() + done, upTo - done, deadline, limits.wake); r != Result::Done) {
            body.clear();
            return r;
        }
        done = upTo;
    }
    body.resize(length);
    return Result::Done;
}

}  // namespace readerlink
