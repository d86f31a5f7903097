#pragma once
// Whole messages over a stream socket (see Wire.h for their layout), with an
// optional limit on how long the other side may take over a whole message,
// and an optional descriptor that ends a wait as soon as it becomes readable.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace readerlink {

class FrameChannel {
public:
    // Does not own `fd`. What it receives it reads in as large pieces as
    // have arrived, so that messages that come together are taken with one
    // call; the bytes of the next messages wait in the channel.
    explicit FrameChannel(int fd) : fd_(fd) {}

    enum class Result { Done, Closed, TimedOut, Interrupted };

    // How long the other side may take, and what else ends a wait.
    struct Limits {
        Limits(int timeout = -1, int wakeDescriptor = -1) : timeoutMs(timeout), wake(wakeDescriptor) {}
        // The longest a whole message may take, in milliseconds; < 0 waits
        // for ever. A message that comes a byte at a time ends at it too.
        int timeoutMs;
        // A descriptor (or -1) whose becoming readable ends a wait at once
        // (Interrupted); it is not read.
        int wake;
    };

    // Sends a whole message (its length included).
    Result send(std::span<const std::uint8_t> message, Limits limits);
    // Receives one message's bytes (without its length) into `body`. A
    // message longer than `maxLength` counts as Closed at once (the other
    // side is not to be trusted), before any of it is read.
    Result receive(std::vector<std::uint8_t>& body, Limits limits, std::size_t maxLength);
    // Whether bytes of a message have come that receive() has not taken
    // (or the other side hung up): looks without waiting.
    bool arrived();

private:
    // Reads what has come into the buffer, at least one byte, waiting for it
    // within the deadline.
    Result fill(const std::optional<std::chrono::steady_clock::time_point>& deadline, int wake);
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    Result readExactly(std::uint8_t* to, std::size_t size, const Deadline& deadline, int wake);
    Result wait(short events, const Deadline& deadline, int wake);
    static Deadline deadlineOf(const Limits& limits);

    int fd_;
    // Bytes read and not yet taken: buffer_[start_, end_).
    std::vector<std::uint8_t> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool hungUp_ = false;
};

}  // namespace readerlink
