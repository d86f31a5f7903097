#pragma once
// The temporary file an export is writing before it takes the place of its
// destination, known to signal handlers: a program that installs them
// (removePartialFileOnSignals) removes the file when a signal ends it (and
// does what else it asked for, alsoOnEndingSignals), then ends by that
// signal as it would have.
//
// The signals handled are those that come from outside the program and end
// it by default: SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
// SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT
// and the real-time signals. SIGXFSZ is ignored instead, so that a write
// beyond the file size limit fails (EFBIG) and is reported, and the
// temporary file is removed as after any failed write. Not handled: the
// signals of the program's own faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE,
// SIGABRT, SIGTRAP, SIGSYS), where it is not in a state to run anything,
// and SIGKILL, which no program can handle; after those the temporary file
// ".NAME.tabulon-partial-XXXXXX" stays beside the destination, which is
// unchanged.

namespace platform {

// Names the file being written (an absolute path, or a path relative to the
// working folder, which the program does not change); null for none. Not for
// use from a signal handler.
void setPartialFile(const char* path) noexcept;

// Says that this thread is making the file and is about to name it (true),
// or is done (false), with the signals held on it: a signal that another
// thread takes meanwhile waits for the name, so that a file made on any
// thread is never left behind.
void partialFileCreating(bool creating) noexcept;

// Installs the handlers, and ignores SIGXFSZ; call once, early, before any
// other thread starts. A signal whose action is not the default one (one
// the program was started to ignore, or one a library handles) is left as
// it is.
void removePartialFileOnSignals();

// Has the handlers also call `cleanup` (which makes only async-signal-safe
// calls) before the program ends by the signal; null for nothing.
void alsoOnEndingSignals(void (*cleanup)() noexcept) noexcept;

}  // namespace platform
