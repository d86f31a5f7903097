#include "jet/ReaderChoice.h"

#include <atomic>

#include "jet/ReaderProcess.h"

namespace jet {

namespace {
std::atomic<ReaderOpener> g_opener{nullptr};
}

void setReaderOpener(ReaderOpener opener) { g_opener = opener; }
ReaderOpener readerOpener() { return g_opener; }

std::unique_ptr<Reader> openReaderAsConfigured(const std::string& path, const std::u16string& password) {
    if (const ReaderOpener opener = g_opener) return opener(path, password);
    return std::make_unique<IsolatedReader>(path, password);
}

}  // namespace jet
