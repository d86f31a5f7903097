#include "jet/ReaderChoice.h"

#include <atomic>

#include "jet/Engine.h"
#include "jet/ReaderProcess.h"

namespace jet {

namespace {
std::atomic<Reading> g_reading{Reading::Isolated};
}

void setReading(Reading reading) { g_reading = reading; }
Reading reading() { return g_reading; }

std::unique_ptr<Reader> openReaderAsConfigured(const std::string& path, const std::u16string& password) {
    if (g_reading == Reading::InProcess) return openReader(path, password);
    return std::make_unique<IsolatedReader>(path, password);
}

}  // namespace jet
