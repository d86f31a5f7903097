#pragma once
// Work that a command of the window runs on a worker thread (reading a
// table, the table list, an export) while the window stays live: the worker
// counts the records done of a total and, at each step, learns whether the
// work has been cancelled; what it has for the window it posts as calls,
// which run on the window's thread in the order they were posted. Every
// member may be called from any thread.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors/Exception.h"

namespace platform {

TABULON_ERROR_CLASS(ECancelled, Exception);

class Work {
public:
    // Without a cancel message the user cannot cancel the work; it still
    // stops when the window closes.
    explicit Work(std::string cancelMessage = std::string());
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    void setTotal(long long total) { total_.store(total, std::memory_order_relaxed); }
    // The total, or -1 when the work has none.
    long long total() const { return total_.load(std::memory_order_relaxed); }
    long long done() const { return done_.load(std::memory_order_relaxed); }
    // `done` records of the total are done. Raises ECancelled with the
    // work's cancel message once the work has been cancelled or stopped.
    void step(long long done) {
        done_.store(done, std::memory_order_relaxed);
        if (stopped_.load(std::memory_order_relaxed) || stepHook_.load(std::memory_order_relaxed) != nullptr)
            [[unlikely]] checkStep();
    }

    bool cancellable() const { return !cancelMessage_.empty(); }
    // The user's cancel: cancellable work stops at its next step.
    void cancel();
    // Any work stops at its next step (the window is closing).
    void stop();
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }
    // Raises ECancelled with the work's cancel message once the work has
    // been cancelled or stopped.
    void raiseIfStopped() const;
    // A descriptor that becomes readable once the work is cancelled or
    // stopped (-1 when the system gave none), so that a wait for something
    // outside the program (a reader process's answer) ends at once then,
    // not at the work's next step. It is never read.
    int stopDescriptor() const { return stopDescriptor_; }

    // The work that runs on this thread, or null: set while it runs by
    // whoever runs it (the window's worker thread), so that a wait deep in
    // the work's calls can end with it.
    static Work* runningHere() { return runningHere_; }
    class RunsHere {
    public:
        explicit RunsHere(Work& work) : before_(std::exchange(runningHere_, &work)) {}
        ~RunsHere() { runningHere_ = before_; }
        RunsHere(const RunsHere&) = delete;
        RunsHere& operator=(const RunsHere&) = delete;

    private:
        Work* before_;
    };

    // Runs `call` on the window's thread, after every call posted before it.
    void post(std::function<void()> call);
    // Runs the calls posted so far, in order (on the window's thread). A call
    // that raises an error ends the delivery with it; the calls after it in
    // the same delivery are dropped.
    void deliver();
    // Set before the work starts: called on the posting thread when a call
    // is posted while none waits, so that the window delivers soon.
    void setWake(std::function<void()> wake) { wake_ = std::move(wake); }

    // For tests: `hook` (kept by the caller; nullptr for none) runs at every
    // step of every work, on the work's thread, before the step looks for a
    // cancel, so that a test can hold the work at a step it chooses.
    using StepHook = std::function<void(Work& work, long long done)>;
    static void setStepHookForTesting(const StepHook* hook) { stepHook_.store(hook); }

private:
    void checkStep();

    static inline std::atomic<const StepHook*> stepHook_{nullptr};
    static inline thread_local Work* runningHere_ = nullptr;

    const std::string cancelMessage_;
    std::atomic<long long> total_{-1};
    std::atomic<long long> done_{0};
    std::atomic<bool> stopped_{false};
    const int stopDescriptor_;
    std::mutex callsMutex_;
    std::vector<std::function<void()>> calls_;
    std::function<void()> wake_;
};

}  // namespace platform
