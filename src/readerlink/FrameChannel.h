#pragma once
// Whole messages over a stream socket (see Wire.h for their layout), with an
// optional limit on how long the other side may make us wait.

#include <cstdint>
#include <span>
#include <vector>

namespace readerlink {

class FrameChannel {
public:
    // Does not own `fd`.
    explicit FrameChannel(int fd) : fd_(fd) {}

    enum class Result { Done, Closed, TimedOut };

    // Sends a whole message (its length included). `timeoutMs` < 0 waits for
    // ever; otherwise it is the longest wait for the other side to take more.
    Result send(std::span<const std::uint8_t> message, int timeoutMs);
    // Receives one message's bytes (without its length) into `body`. A
    // message longer than `maxLength` counts as Closed (the other side is
    // not to be trusted). The timeout is the longest wait for more bytes.
    Result receive(std::vector<std::uint8_t>& body, int timeoutMs, std::size_t maxLength);

private:
    Result readExactly(std::uint8_t* to, std::size_t size, int timeoutMs);
    Result wait(short events, int timeoutMs);

    int fd_;
};

}  // namespace readerlink
