#pragma once
// Holds the window's work at a step for a test: the first work that reaches
// step `at` waits there, on its thread, until the test releases it, so that
// the test sees the window while the work runs (the test runs the event loop
// meanwhile).

#include <condition_variable>
#include <mutex>

#include "platform/work/Work.h"

namespace testsupport {

class WorkPause {
public:
    explicit WorkPause(long long at);
    // Releases the work and takes the hold away.
    ~WorkPause();
    WorkPause(const WorkPause&) = delete;
    WorkPause& operator=(const WorkPause&) = delete;

    // Runs the event loop until a work waits at the step, and the window has
    // made the changes that the work posted before it; false when none came
    // within a minute.
    bool waitUntilHeld();
    void release();

private:
    const long long at_;
    platform::Work::StepHook hook_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool taken_ = false;     // a work reached the step
    bool held_ = false;      // and waits there
    bool released_ = false;
    int inHook_ = 0;
};

}  // namespace testsupport
