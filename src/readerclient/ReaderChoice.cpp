#include "readerclient/ReaderChoice.h"

#include <atomic>

#include "readerclient/ReaderProcess.h"

namespace readerclient {

namespace {
std::atomic<ReaderOpener> g_opener{nullptr};
}

void setReaderOpener(ReaderOpener opener) { g_opener = opener; }
ReaderOpener readerOpener() { return g_opener; }

std::unique_ptr<Reader> openReaderAsConfigured(const std::string& path, const std::u16string& password) {
    if (const ReaderOpener opener = g_opener) return opener(path, password);
    return std::make_unique<IsolatedReader>(path, password);
}

}  // namespace readerclient
