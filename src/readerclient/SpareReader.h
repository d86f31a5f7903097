#pragma once
// The reader process kept started ahead: this file owns the one process
// that the program keeps ready so that opening a file does not wait for a
// process to start (see keepReaderReady in ReaderProcess.h).

#include <functional>
#include <memory>
#include <string>

namespace readerclient {

class ReaderConnection;

// A started process, ready for open(): the one kept ready when it was
// started from `program` and is running(), else a new one.
std::shared_ptr<ReaderConnection> takeReader(const std::string& program);

// Starts a process to keep ready, if the program keeps one and has none.
// Never fails: without one, the next open starts its own.
void startSpareReader(const std::string& program) noexcept;
// The same, once the program's command is done (see keepSpareReader).
void startSpareReaderLater(const std::string& program);

// How a start is put off until the program's command is done: the window
// queues it on its event loop (SpareReaderKeeping.cpp, which alone of the
// engine needs Qt). Null: at once.
using LaterCall = void (*)(std::function<void()> call);
// Whether a process is kept ready (keepReaderReady in ReaderProcess.h), and
// how its starts are put off.
void keepSpareReader(bool keep, LaterCall later);

}  // namespace readerclient
