#include "jet/ReaderChoice.h"

#include <atomic>

#include "jet/Engine.h"

namespace jet {

namespace {
std::atomic<Reading> g_reading{Reading::InProcess};
}

void setReading(Reading reading) { g_reading = reading; }
Reading reading() { return g_reading; }

std::unique_ptr<Reader> openReaderAsConfigured(const std::string& path) {
    return openReader(path);
}

}  // namespace jet
