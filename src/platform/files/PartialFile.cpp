#include "platform/files/PartialFile.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform {

namespace {

// The handler only reads these: a path kept in place and a flag saying
// whether it is whole. The flag is cleared before the path changes.
char partialPath[PATH_MAX];
volatile sig_atomic_t partialSet = 0;
std::atomic<void (*)() noexcept> endingCleanup{nullptr};
// Set while a thread makes the file and names it (with the signals held on
// that thread, so that a signal reaches another one meanwhile).
std::atomic<int> creating{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler reads it");

void onSignal(int signal) {
    // A file being made on another thread is known in microseconds: the
    // handler waits for its name (a tenth of a second at the most).
    for (int i = 0; i < 1000 && creating.load() != 0; ++i) {
        const timespec pause{0, 100000};
        ::nanosleep(&pause, nullptr);
    }
    // unlink, nanosleep, sigaction and raise are async-signal-safe.
    if (partialSet != 0) ::unlink(partialPath);
    if (auto cleanup = endingCleanup.load()) cleanup();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

}  // namespace

void setPartialFile(const char* path) noexcept {
    // Signals are held while the path changes, so that the handler never
    // sees half of one.
    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    partialSet = 0;
    if (path != nullptr && std::strlen(path) < sizeof partialPath) {
        std::strcpy(partialPath, path);
        partialSet = 1;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void partialFileCreating(bool creatingNow) noexcept { creating.store(creatingNow ? 1 : 0); }

void alsoOnEndingSignals(void (*cleanup)() noexcept) noexcept { endingCleanup = cleanup; }

void removePartialFileOnSignals() {
    std::vector<int> ending = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2, SIGALRM,
                               SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) ending.push_back(signal);
    struct sigaction handler {};
    handler.sa_handler = onSignal;
    sigfillset(&handler.sa_mask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    auto replaceDefault = [](int signal, const struct sigaction& action) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::sigaction(signal, &action, nullptr);
    };
    for (int signal : ending) replaceDefault(signal, handler);
    replaceDefault(SIGXFSZ, ignore);
}

}  // namespace platform
