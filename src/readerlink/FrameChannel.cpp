#include "readerlink/FrameChannel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace readerlink {

FrameChannel::Result FrameChannel::wait(short events, int timeoutMs) {
    if (timeoutMs < 0) return Result::Done;
    pollfd p{fd_, events, 0};
    for (;;) {
        const int n = poll(&p, 1, timeoutMs);
        if (n > 0) return Result::Done;  // ready, or hung up: the call itself tells
        if (n == 0) return Result::TimedOut;
        if (errno != EINTR) return Result::Closed;
    }
}

FrameChannel::Result FrameChannel::send(std::span<const std::uint8_t> message, int timeoutMs) {
    std::size_t done = 0;
    while (done < message.size()) {
        if (Result r = wait(POLLOUT, timeoutMs); r != Result::Done) return r;
        const ssize_t n = ::send(fd_, message.data() + done, message.size() - done,
                                 MSG_NOSIGNAL | (timeoutMs < 0 ? 0 : MSG_DONTWAIT));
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

FrameChannel::Result FrameChannel::readExactly(std::uint8_t* to, std::size_t size, int timeoutMs) {
    std::size_t done = 0;
    while (done < size) {
        if (Result r = wait(POLLIN, timeoutMs); r != Result::Done) return r;
        const ssize_t n = ::recv(fd_, to + done, size - done, timeoutMs < 0 ? 0 : MSG_DONTWAIT);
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

FrameChannel::Result FrameChannel::receive(std::vector<std::uint8_t>& body, int timeoutMs, std::size_t maxLength) {
    std::uint8_t head[4];
    if (Result r = readExactly(head, 4, timeoutMs); r != Result::Done) return r;
    const std::size_t length = static_cast<std::size_t>(head[0]) | static_cast<std::size_t>(head[1]) << 8 |
                               static_cast<std::size_t>(head[2]) << 16 | static_cast<std::size_t>(head[3]) << 24;
    if (length == 0 || length > maxLength) return Result::Closed;
    // Grown as the bytes arrive, so that a false length costs nothing.
    constexpr std::size_t kStep = std::size_t{1} << 20;
    body.clear();
    while (body.size() < length) {
        const std::size_t at = body.size();
        body.resize(std::min(length, at + kStep));
        if (Result r = readExactly(body.data() + at, body.size() - at, timeoutMs); r != Result::Done) return r;
    }
    return Result::Done;
}

}  // namespace readerlink
