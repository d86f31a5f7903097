#include "export/WriteBehind.h"

#include <utility>

namespace tsv {

WriteBehind::WriteBehind(platform::OutputFile& file, std::size_t capacity)
    : file_(file), chunk_(capacity), thread_([this] { serve(); }) {}

WriteBehind::~WriteBehind() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void WriteBehind::waitUntilWritten(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [this] { return !pending_; });
    // Once a write failed, the file is not complete: every call after it
    // fails too.
    if (error_) std::rethrow_exception(error_);
}

void WriteBehind::hand(LineBuffer& chunk) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        waitUntilWritten(lock);
        std::swap(chunk_, chunk);
        pending_ = true;
    }
    changed_.notify_all();
    chunk.clear();
}

void WriteBehind::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    waitUntilWritten(lock);
}

void WriteBehind::serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return pending_ || quit_; });
        // Ending before finish(), the caller leaves on an error and
        // discards the file: a chunk still waiting is not written.
        if (quit_) return;
        lock.unlock();
        std::exception_ptr error;
        try {
            file_.write(chunk_.text());
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !error_) error_ = error;
        pending_ = false;
        changed_.notify_all();
    }
}

}  // namespace tsv
