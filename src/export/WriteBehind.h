#pragma once
// Writes the chunks of a file on a thread of its own, in the order they are
// handed over, while the caller makes the next one: one chunk is written
// while one is made, so that making the text and the system's copying of it
// into the file run side by side.

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "export/LineBuffer.h"
#include "platform/files/FileWriter.h"

namespace tsv {

class WriteBehind {
public:
    // Writes into `file`, which outlives this object; the buffers it gives
    // back hold `capacity` bytes.
    WriteBehind(platform::OutputFile& file, std::size_t capacity);
    // Waits for the chunk being written, and ends the thread. A failure of
    // that write is not raised: the caller leaves on an error of its own.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Hands the chunk in `chunk` over to be written and gives back in
    // `chunk` an empty buffer, after the chunk handed before it is written.
    // Raises the error of a write that failed, then and at every call after
    // it.
    void hand(LineBuffer& chunk);
    // Returns once every chunk handed over is written; raises the error of
    // a write that failed.
    void finish();

private:
    void serve();
    // With the lock held: waits until no chunk waits or is being written.
    void waitUntilWritten(std::unique_lock<std::mutex>& lock);

    platform::OutputFile& file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    LineBuffer chunk_;   // the chunk handed over, being written, or empty
    bool pending_ = false;
    bool quit_ = false;
    std::exception_ptr error_;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace tsv
