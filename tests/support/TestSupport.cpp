#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "readerclient/ReaderProcess.h"

namespace testsupport {

std::string fixturesDir() { return TABULON_FIXTURES_DIR; }

ProbeReader::ProbeReader() { readerclient::setReaderProgram(TABULON_PROBE_READER_PROGRAM); }
ProbeReader::~ProbeReader() { readerclient::setReaderProgram(TABULON_READER_PROGRAM); }

bool fixtureExists(const std::string& name) {
    return std::filesystem::exists(std::filesystem::path(fixturesDir()) / name);
}

std::string fixture(const std::string& name) {
    return (std::filesystem::path(fixturesDir()) / name).string();
}

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto candidate = base / ("tabulon-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate.string();
            break;
        }
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back write permission that a test may have taken away.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testsupport
