#include "platform/work/Work.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

Work::Work(std::string cancelMessage)
    : cancelMessage_(std::move(cancelMessage)), stopDescriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Work::~Work() {
    if (stopDescriptor_ >= 0) close(stopDescriptor_);
}

void Work::checkStep() {
    if (const StepHook* hook = stepHook_.load()) (*hook)(*this, done());
    raiseIfStopped();
}

void Work::raiseIfStopped() const {
    if (stopped()) throw ECancelled(cancelMessage_);
}

void Work::cancel() {
    if (cancellable()) stop();
}

void Work::stop() {
    stopped_.store(true, std::memory_order_relaxed);
    if (stopDescriptor_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stopDescriptor_, &one, sizeof one);
    }
}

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
