#pragma once
// Calls that wait until the window waits for the user again. While the
// window's long work runs (and the steps of its command after it), such a
// call is kept, and the window makes it on its own thread once it is idle;
// so a reader process that the engine wants started ahead is not started
// while a table is still being read. Any thread may defer a call.

#include <functional>
#include <vector>

namespace platform {

// Keeps `call` for the window, and returns true, while the window is busy;
// returns false, keeping nothing, when it is not: the caller then makes the
// call its own way.
bool deferWhileBusy(std::function<void()> call);

// The window's side: it is busy from beginBusy() to endBusy(), which
// returns the calls kept meanwhile, in the order they came.
void beginBusy();
std::vector<std::function<void()>> endBusy();

}  // namespace platform
