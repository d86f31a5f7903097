#include "platform/files/ProgramFile.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {
std::string g_standIn;
}

std::string programFileName() {
    if (!g_standIn.empty()) return g_standIn;
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

void setProgramFileNameForTesting(const std::string& path) { g_standIn = path; }

}  // namespace platform
