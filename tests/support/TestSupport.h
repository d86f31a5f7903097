#pragma once
// Helpers shared by the tests.

#include <string>

namespace testsupport {

// The folder of real database files beside the project (may be missing).
std::string fixturesDir();
// Whether a fixture is there, and its path.
bool fixtureExists(const std::string& name);
std::string fixture(const std::string& name);

// A fresh empty folder under the system's temporary folder, removed when the
// object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// While the object lives, the engine starts the test variant of the reader
// program (tabulon-reader-probes), which also answers the probes of its
// sandbox and of its failures; the shipped reader refuses them.
class ProbeReader {
public:
    ProbeReader();
    ~ProbeReader();
    ProbeReader(const ProbeReader&) = delete;
    ProbeReader& operator=(const ProbeReader&) = delete;
};

// Reads a whole file as bytes ("" when it cannot be read).
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace testsupport

// For the cross-checks against the real database files (made by other
// programs) and only for them: every other test makes its own files.
#define SKIP_WITHOUT_FIXTURES()                                                            \
    do {                                                                                   \
        if (!::testsupport::fixtureExists("types.mdb"))                                    \
            GTEST_SKIP() << "a cross-check against the real database files, whose folder " \
                         << ::testsupport::fixturesDir() << " is missing";                 \
    } while (0)
