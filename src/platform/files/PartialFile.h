#pragma once
// The temporary file an export is writing before it takes the place of its
// destination, known to signal handlers: a program that installs them
// (removePartialFileOnSignals) removes the file when SIGINT, SIGTERM or
// SIGHUP ends it (and does what else it asked for, alsoOnEndingSignals),
// then ends by that signal as it would have.

namespace platform {

// Names the file being written (an absolute path, or a path relative to the
// working folder, which the program does not change); null for none. Not for
// use from a signal handler.
void setPartialFile(const char* path) noexcept;

// Installs the handlers; call once, early.
void removePartialFileOnSignals();

// Has the handlers also call `cleanup` (which makes only async-signal-safe
// calls) before the program ends by the signal; null for nothing.
void alsoOnEndingSignals(void (*cleanup)() noexcept) noexcept;

}  // namespace platform
