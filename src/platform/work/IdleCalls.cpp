#include "platform/work/IdleCalls.h"

#include <mutex>
#include <utility>

namespace platform {

namespace {
std::mutex g_mutex;
bool g_busy = false;
std::vector<std::function<void()>> g_calls;
}  // namespace

bool deferWhileBusy(std::function<void()> call) {
    std::lock_guard lock(g_mutex);
    if (!g_busy) return false;
    g_calls.push_back(std::move(call));
    return true;
}

void beginBusy() {
    std::lock_guard lock(g_mutex);
    g_busy = true;
}

std::vector<std::function<void()>> endBusy() {
    std::lock_guard lock(g_mutex);
    g_busy = false;
    return std::exchange(g_calls, {});
}

}  // namespace platform
