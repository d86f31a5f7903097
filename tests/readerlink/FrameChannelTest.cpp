// Whole messages over a socket: messages that come together are taken one
// by one, a message that comes in pieces whole, a length over the limit
// refused, and arrived() tells what has come without waiting for anything.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "readerlink/FrameChannel.h"

namespace {

using readerlink::FrameChannel;

// A message as it goes over the socket: its length, then its bytes.
std::vector<std::uint8_t> framed(const std::string& body) {
    const auto n = static_cast<std::uint32_t>(body.size());
    std::vector<std::uint8_t> out;
    out.reserve(4 + body.size());
    for (unsigned shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(n >> shift));
    for (const char c : body) out.push_back(static_cast<std::uint8_t>(c));
    return out;
}

class FrameChannelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0); }
    void TearDown() override {
        close(fds[0]);
        if (fds[1] >= 0) close(fds[1]);
    }
    void write(const std::vector<std::uint8_t>& bytes) {
        ASSERT_EQ(::send(fds[1], bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    std::string receive(FrameChannel& channel, FrameChannel::Limits limits = {}) {
        std::vector<std::uint8_t> body(3, 'z');  // kept bytes are written over
        EXPECT_EQ(channel.receive(body, limits, 1 << 20), FrameChannel::Result::Done);
        return std::string(body.begin(), body.end());
    }
    int fds[2] = {-1, -1};
};

TEST_F(FrameChannelTest, MessagesThatComeTogetherAreTakenOneByOne) {
    FrameChannel channel(fds[0]);
    EXPECT_FALSE(channel.arrived());
    std::vector<std::uint8_t> three = framed("first");
    for (const std::string& body : {std::string("a"), std::string(100000, 'b')}) {
        const std::vector<std::uint8_t> more = framed(body);
        three.insert(three.end(), more.begin(), more.end());
    }
    // Written from a thread of its own: the socket holds less than the three.
    std::thread writer([&] { write(three); });
    EXPECT_EQ(receive(channel, {30000}), "first");
    EXPECT_TRUE(channel.arrived());
    EXPECT_EQ(receive(channel, {30000}), "a");
    EXPECT_EQ(receive(channel), std::string(100000, 'b'));
    writer.join();
    EXPECT_FALSE(channel.arrived());
}

TEST_F(FrameChannelTest, AMessageInPiecesComesWhole) {
    FrameChannel channel(fds[0]);
    const std::vector<std::uint8_t> bytes = framed("pieces of one message");
    std::thread writer([&] {
        for (std::uint8_t byte : bytes) {
            write({byte});
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    EXPECT_EQ(receive(channel, {30000}), "pieces of one message");
    writer.join();
}

TEST_F(FrameChannelTest, ALengthOverTheLimitAHangUpAndATimeOut) {
    {
        FrameChannel channel(fds[0]);
        write(framed(std::string(300, 'x')));
        std::vector<std::uint8_t> body;
        EXPECT_EQ(channel.receive(body, {}, 299), FrameChannel::Result::Closed);
    }
    {
        // Half a message and no more within the time allowed.
        FrameChannel channel(fds[0]);
        write({10, 0, 0, 0, 'h', 'a'});
        std::vector<std::uint8_t> body;
        EXPECT_EQ(channel.receive(body, {50}, 100), FrameChannel::Result::TimedOut);
    }
    {
        FrameChannel channel(fds[0]);
        close(fds[1]);
        fds[1] = -1;
        EXPECT_TRUE(channel.arrived());
        std::vector<std::uint8_t> body;
        EXPECT_EQ(channel.receive(body, {}, 100), FrameChannel::Result::Closed);
    }
}

}  // namespace
