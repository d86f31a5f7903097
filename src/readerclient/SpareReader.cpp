// The reader process kept started ahead.
//
// The lock: the engine is an automation object that any thread may create
// and use (the window uses it on the worker thread of its long work,
// tabulon-export on its one thread, a test on a thread of its own), and the
// spare process is started from the application's event loop, on the thread
// that runs it, while an engine on another thread may be taking the spare.

#include "readerclient/SpareReader.h"

#include <mutex>

#include "readerclient/ReaderConnection.h"
#include "readerclient/ReaderProcess.h"

namespace readerclient {

namespace {

std::mutex g_spareMutex;
bool g_keepSpare = false;
LaterCall g_later = nullptr;
std::shared_ptr<ReaderConnection> g_spare;

}  // namespace

std::shared_ptr<ReaderConnection> takeReader(const std::string& program) {
    std::shared_ptr<ReaderConnection> spare;
    {
        std::lock_guard lock(g_spareMutex);
        spare = std::move(g_spare);
    }
    if (spare && spare->program() == program && spare->running()) return spare;
    return std::make_shared<ReaderConnection>(program);
}

void startSpareReader(const std::string& program) noexcept {
    std::lock_guard lock(g_spareMutex);
    if (!g_keepSpare || g_spare) return;
    try {
        g_spare = std::make_shared<ReaderConnection>(program);
    } catch (...) {
        // The next open starts its own process and reports what fails.
    }
}

void startSpareReaderLater(const std::string& program) {
    LaterCall later;
    {
        std::lock_guard lock(g_spareMutex);
        if (!g_keepSpare || g_spare) return;
        later = g_later;
    }
    // Started once the program's command is done, when it waits for the user
    // again, not while the command waits for its own reader process nor
    // while the window's worker thread reads a table (SpareReaderKeeping.cpp).
    if (later != nullptr) {
        later([program] { startSpareReader(program); });
        return;
    }
    startSpareReader(program);
}

void keepSpareReader(bool keep, LaterCall later) {
    std::shared_ptr<ReaderConnection> dropped;
    {
        std::lock_guard lock(g_spareMutex);
        g_keepSpare = keep;
        g_later = later;
        if (!keep) dropped = std::move(g_spare);
    }
    if (keep) startSpareReader(readerProgram());
}

pid_t readyReaderProcessId() {
    std::lock_guard lock(g_spareMutex);
    return g_spare ? g_spare->pid() : -1;
}

}  // namespace readerclient
