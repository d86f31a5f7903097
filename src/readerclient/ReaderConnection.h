#pragma once
// The connection to one reader process (tabulon-reader): the requests sent
// to it and their answers. Each request that has an answer gets a ticket;
// answers come in the order of the tickets, and one that arrives before it
// is wanted is kept.
//
// A process is started without a file and opens the one it is sent, so one
// can be started before it is needed: the program may keep one ready (see
// SpareReader.h). Starting and reaping the process: ReaderLaunch.h.

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "readerlink/FrameChannel.h"
#include "readerlink/Wire.h"

namespace readerclient {

using namespace readerlink;

class ReaderConnection {
public:
    // Starts the program. Fails with ReadError (ReaderLost).
    explicit ReaderConnection(const std::string& program);
    ~ReaderConnection();
    ReaderConnection(const ReaderConnection&) = delete;
    ReaderConnection& operator=(const ReaderConnection&) = delete;

    // Has the process open the file, with the database password when there
    // is one (sent over the socket, never in the process's arguments or
    // environment), and `codePage`'s converters loaded first when it is not
    // 0 (an Access 97 file's, as an earlier reader found it); returns the
    // ticket of the opening's answer. Later failures name the path.
    std::uint64_t open(const std::string& path, const std::u16string& password = {}, std::uint16_t codePage = 0);
    // Sends a request, with the requests queued before it; its ticket when
    // it has an answer. With `now` false it is queued instead, to go with
    // the next request sent or before the next answer is waited for (one
    // write, and one wake-up of the reader, for several requests).
    std::uint64_t send(wire::Writer& request, bool answered, bool now = true);
    // Queues a request that needs no answer, if the process still runs, to
    // go with the next request sent or before the next answer is waited
    // for; never fails.
    void sendQuietly(wire::Writer& request) noexcept;
    // The answer to a ticket (whose kind is not yet read). An error answer
    // is thrown as its ReadError.
    std::vector<std::uint8_t> answer(std::uint64_t ticket);
    // The same into `message`, whose storage is reused when it is large enough.
    void answer(std::uint64_t ticket, std::vector<std::uint8_t>& message);
    // The answer to a ticket will not be wanted.
    void forget(std::uint64_t ticket) noexcept;
    [[noreturn]] void fail(const std::string& why);
    // Fails as the last call did once the process was lost or broke its
    // protocol, so that every call after that fails, also one that would
    // not need the process.
    void ensureUsable() {
        if (broken_) fail(brokenWhy_);
    }
    // How many requests of a kind were sent (for tests).
    std::uint64_t sent(std::uint8_t kind) const { return sent_[kind]; }
    pid_t pid() const { return pid_; }
    const std::string& program() const { return program_; }
    // Whether the process still runs, is this program's own and was started
    // as the user the program is now (one that ended is reaped; in a forked
    // copy of the program it is not its own).
    bool running();

private:
    // The users and groups the process was started as.
    struct Identity {
        uid_t user, effectiveUser;
        gid_t group, effectiveGroup;
        static Identity now();
        bool operator==(const Identity&) const = default;
    };
    static FrameChannel::Limits limits();
    // Sends the requests queued.
    void flush();
    void end(bool force) noexcept;

    std::string program_;
    std::string path_;
    pid_t owner_;
    Identity identity_;
    pid_t pid_ = -1;
    int fd_ = -1;
    FrameChannel channel_{-1};  // over fd_
    bool broken_ = false;
    std::string brokenWhy_;
    std::uint64_t nextTicket_ = 0;
    std::uint64_t nextAnswer_ = 0;
    std::map<std::uint64_t, std::vector<std::uint8_t>> kept_;
    std::set<std::uint64_t> forgotten_;
    std::vector<std::uint8_t> queued_;  // requests not yet sent, each with its length
    std::array<std::uint64_t, 256> sent_{};  // by kind
};

}  // namespace readerclient
