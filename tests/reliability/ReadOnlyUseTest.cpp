// Proof that the program only reads database files: every table of every
// database file written for the test (and of every real database file) is
// opened, listed, shown and exported, and afterwards each file has the same
// bytes, size and modification time, and its folder holds nothing new.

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

// Uses every table of every file in `files` (which must include every file
// of `folders`) and checks that no file and no folder changed.
void expectNothingChanges(const std::vector<std::string>& files, const std::vector<std::string>& folders) {
    testsupport::TempDir exports;
    std::map<std::string, FileState> before;
    for (const std::string& f : files) before[f] = stateOf(f);
    std::map<std::string, std::set<std::string>> namesBefore;
    for (const std::string& folder : folders) namesBefore[folder] = namesIn(folder);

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
    for (const std::string& folder : folders) EXPECT_EQ(namesIn(folder), namesBefore[folder]) << folder;
}

TEST(ReadOnlyUseTest, NoWrittenDatabaseFileOrItsFolderChanges) {
    testsupport::TempDir folder;
    {
        mkmdb::DatabaseWriter db(folder.file("sample.mdb"));
        mkmdb::sample::writeBigTable(db, 500);
        mkmdb::sample::writeSmallTables(db, 3);
        db.finish();
    }
    {
        mkmdb::Options options;
        options.inlineLongValueMax = 0;
        mkmdb::DatabaseWriter db(folder.file("long values.mdb"), options);
        auto& t = db.addTable({u"長い値", {mkmdb::Column::memo(u"memo"), mkmdb::Column::of(u"ole", mkmdb::Kind::Ole)}});
        t.addRow({std::u16string(20000, u'm'), mkmdb::Bytes(9000, 1)});
        db.addTable({u"empty", {mkmdb::Column::text(u"a", 10)}});
        db.addCatalogEntry(mkmdb::CatalogEntry::container(u"Forms"));
        db.finish();
    }
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.path())) files.push_back(entry.path().string());
    expectNothingChanges(files, {folder.path()});
}

// The same on the real database files, made by other programs, where they
// lie and as copies in a folder of their own.
TEST(ReadOnlyUseTest, NoRealDatabaseFileOrItsFolderChanges) {
    SKIP_WITHOUT_FIXTURES();
    testsupport::TempDir copies;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(testsupport::fixturesDir())) {
        if (entry.path().extension() != ".mdb") continue;
        files.push_back(entry.path().string());
        fs::copy_file(entry.path(), copies.file(entry.path().filename().string()));
    }
    ASSERT_FALSE(files.empty());
    for (const auto& entry : fs::directory_iterator(copies.path())) files.push_back(entry.path().string());
    expectNothingChanges(files, {testsupport::fixturesDir(), copies.path()});
}

}  // namespace
