#include "support/WorkPause.h"

#include <QTest>

namespace testsupport {

WorkPause::WorkPause(long long at) : at_(at) {
    hook_ = [this](platform::Work&, long long done) {
        std::unique_lock lock(mutex_);
        if (taken_ || done < at_) return;
        taken_ = true;
        held_ = true;
        ++inHook_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        held_ = false;
        --inHook_;
        changed_.notify_all();
    };
    platform::Work::setStepHookForTesting(&hook_);
}

WorkPause::~WorkPause() {
    release();
    platform::Work::setStepHookForTesting(nullptr);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return inHook_ == 0; });
}

bool WorkPause::waitUntilHeld() {
    const bool held = QTest::qWaitFor(
        [this] {
            std::lock_guard lock(mutex_);
            return held_;
        },
        60000);
    // What the work posted before it came to the step is made now.
    QCoreApplication::processEvents();
    return held;
}

void WorkPause::release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

}  // namespace testsupport
