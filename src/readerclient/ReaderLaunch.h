#pragma once
// Starting reader processes and reaping them: this file owns the process
// start (the program, its socket and standard streams), the processes that
// were hung up on and are left to finish by themselves, and the ending of
// every one of them before the program ends.

#include <sys/types.h>

#include <string>

namespace readerclient {

struct LaunchedReader {
    pid_t pid;
    int socket;  // this program's end of the socket pair
};

// Starts `program` with the other end of a new socket pair as its
// descriptor 3, /dev/null as its standard streams, no other descriptor, an
// empty signal mask and every signal's default action. Fails with ReadError
// (ReaderLost).
LaunchedReader launchReader(const std::string& program);

// Ends the process at once and reaps it.
void killReader(pid_t pid) noexcept;

// A process hung up on finishes by itself; nobody waits for it. It is reaped
// by a later reapFinishedReaders(), or ended when it takes longer than it may.
void leaveReaderToFinish(pid_t pid) noexcept;

// Reaps the processes left to finish that have finished, and ends those that
// took longer than they may.
void reapFinishedReaders() noexcept;

// Reaps the process if it has ended (without waiting); true when it had,
// with its wait status in `status`.
bool reapIfEnded(pid_t pid, int& status) noexcept;

// Ends every reader process this program started and has not reaped yet,
// those in use and those left to finish, and reaps them: a program that
// ends leaves none behind. To be called as the program ends, once the
// engine's objects are gone.
void endAllReaders() noexcept;

// The same from a signal handler (only async-signal-safe calls): for a
// program that ends by a signal (platform::alsoOnEndingSignals).
void endAllReadersFromSignalHandler() noexcept;

// How a process ended, from its wait status ("exited with status 1").
std::string describeStatus(int status);

}  // namespace readerclient
