// Proof that the program only reads database files: every table of every
// real database file (and of one written for the test) is opened, listed,
// shown and exported, and afterwards each file has the same bytes, size and
// modification time, and its folder holds nothing new.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <set>

#include "mkmdb/Sample.h"
#include "support/FormDriver.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct FileState {
    std::string bytes;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileState& o) const {
        return bytes == o.bytes && size == o.size && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileState stateOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return {testsupport::readFile(path), info.st_size, info.st_mtim};
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Opens the file, shows and exports every table into `exports`; returns
// the number of tables.
std::size_t useEveryTable(testsupport::FormDriver& app, const std::string& path, const std::string& exports) {
    app.open(path);
    const std::vector<std::string> tables = app.tables();
    for (const std::string& table : tables) {
        app.select(table);
        EXPECT_EQ(app.grid().back()[0], "[EOF]");
        const std::string out = exports + "/" + std::to_string(namesIn(exports).size()) + ".tsv";
        EXPECT_FALSE(app.exportTo(out).empty()) << out;
    }
    return tables.size();
}

TEST(ReadOnlyUseTest, NoDatabaseFileOrItsFolderChanges) {
    SKIP_WITHOUT_FIXTURES();
    testsupport::TempDir copies, exports;
    // The real files, used where they lie and as copies in a folder of their own.
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(testsupport::fixturesDir())) {
        if (entry.path().extension() != ".mdb") continue;
        files.push_back(entry.path().string());
        fs::copy_file(entry.path(), copies.file(entry.path().filename().string()));
    }
    ASSERT_FALSE(files.empty());
    const std::string written = copies.file("written.mdb");
    {
        mkmdb::DatabaseWriter db(written);
        mkmdb::sample::writeBigTable(db, 500);
        mkmdb::sample::writeSmallTables(db, 3);
        db.finish();
    }
    for (const auto& entry : fs::directory_iterator(copies.path())) files.push_back(entry.path().string());

    std::map<std::string, FileState> before;
    for (const std::string& f : files) before[f] = stateOf(f);
    const std::set<std::string> fixtureNames = namesIn(testsupport::fixturesDir());
    const std::set<std::string> copyNames = namesIn(copies.path());

    testsupport::FormDriver app;
    std::size_t tables = 0;
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        tables += useEveryTable(app, f, exports.path());
    }
    EXPECT_TRUE(app.dialogs.errors.empty()) << app.dialogs.errors.front().text;
    EXPECT_GT(tables, files.size());
    EXPECT_EQ(namesIn(exports.path()).size(), tables);

    for (const std::string& f : files) EXPECT_TRUE(stateOf(f) == before[f]) << f << " changed";
    EXPECT_EQ(namesIn(testsupport::fixturesDir()), fixtureNames);
    EXPECT_EQ(namesIn(copies.path()), copyNames);
}

}  // namespace
