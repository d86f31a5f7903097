#pragma once
// The reader process kept started ahead: this file owns the one process
// that the program keeps ready so that opening a file does not wait for a
// process to start (see keepReaderReady in ReaderProcess.h).

#include <memory>
#include <string>

namespace jet {

class ReaderConnection;

// A started process, ready for open(): the one kept ready when it was
// started from `program` and is running(), else a new one.
std::shared_ptr<ReaderConnection> takeReader(const std::string& program);

// Starts a process to keep ready, if the program keeps one and has none.
// Never fails: without one, the next open starts its own.
void startSpareReader(const std::string& program) noexcept;
// The same, once the window waits for the user again (after its long work,
// platform/work/IdleCalls.h), else once the application's event loop next
// runs (at once in a program without one).
void startSpareReaderLater(const std::string& program);

}  // namespace jet
