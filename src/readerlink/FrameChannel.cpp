#include "readerlink/FrameChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

FrameChannel::Result FrameChannel::receive(std::vector<std::uint8_t>& body, Limits limits, std::size_t maxLength) {
    const Deadline deadline = deadlineOf(limits);
    std::uint8_t head[4];
    if (Result r = readExactly(head, 4, deadline, limits.wake); r != Result::Done) return r;
    const std::size_t length = static_cast<std::size_t>(head[0]) | static_cast<std::size_t>(head[1]) << 8 |
                               static_cast<std::size_t>(head[2]) << 16 | static_cast<std::size_t>(head[3]) << 24;
    if (length == 0 || length > maxLength) return Result::Closed;
    // Grown as the bytes arrive, so that a false length costs nothing. The
    // bytes a buffer kept from message to message holds are written over,
    // not cleared first: only what it grows by is filled.
    constexpr std::size_t kStep = std::size_t{1} << 20;
    std::size_t done = 0;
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
