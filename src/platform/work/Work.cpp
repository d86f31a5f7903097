#include "platform/work/Work.h"

namespace platform {

Work::Work(std::string cancelMessage) : cancelMessage_(std::move(cancelMessage)) {}

void Work::checkStep() {
    if (const StepHook* hook = stepHook_.load()) (*hook)(*this, done());
    if (stopped()) throw ECancelled(cancelMessage_);
}

void Work::cancel() {
    if (cancellable()) stop();
}

void Work::stop() { stopped_.store(true, std::memory_order_relaxed); }

void Work::post(std::function<void()> call) {
    bool first = false;
    {
        std::lock_guard lock(callsMutex_);
        first = calls_.empty();
        calls_.push_back(std::move(call));
    }
    if (first && wake_) wake_();
}

void Work::deliver() {
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(callsMutex_);
        calls.swap(calls_);
    }
    for (std::function<void()>& call : calls) call();
}

}  // namespace platform
