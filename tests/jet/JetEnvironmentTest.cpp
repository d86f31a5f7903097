// The engine reads no settings: libmdb's environment variables change
// nothing, nothing is printed, and nothing is written to the file or beside it.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "EngineTestSupport.h"
#include "WrittenDatabases.h"
#include "support/TestSupport.h"

namespace {

using namespace jettest;
using platform::OleArgs;
using platform::Variant;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the string
    // literals used here do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is read before setenv replaces it, and copied because the pointer from
        // getenv may not survive the change.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // An empty old value differs from none: a variable that was set to nothing is restored as
        // empty, and one that did not exist is removed.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class JetEnvironmentTest : public EngineTest {};

TEST_F(JetEnvironmentTest, LibmdbVariablesChangeNothingAndNothingIsPrinted) {
    testsupport::TempDir dir;
    const std::string path = dir.file("small.mdb");
    writeDatabase(path);
    // libmdb takes its options once per thread: a fresh thread sees them.
    ScopedEnv options("MDBOPTS", "debug_row:debug_usage:debug_ole:debug_props:no_memo");
    ScopedEnv charset("MDBICONV", "UTF-16");
    ScopedEnv jet3("MDB_JET3_CHARSET", "UTF-16");
    // The reader thread fills these, and the test looks at them only after join, so they need no
    // lock.
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> types;
    std::vector<std::vector<std::string>> memo;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    std::string error;
    std::thread reader([&] {
        // An exception leaving a thread's function would end the whole process; messageOf turns an
        // engine error into text that is checked after the join.
        error = messageOf([&] {
            Variant db = openDatabase(path);
            names = fieldNames(db, "Table1");
            types = describe(readRecords(db, "Table1"));
            memo = describe(readRecords(openDatabase(path), "Notes"));
        });
    });
    reader.join();
    // Both captures end before the first check, so that failure messages reach the real output.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out + err, "");
    EXPECT_EQ(error, "(no error)");
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0][0], "Str abcdefg");
    ASSERT_EQ(memo.size(), 1u);
    EXPECT_EQ(memo[0][1], "Str some data");
    // Shows that the options were still in force at the end and had not been cleared or replaced
    // during the reading.
    EXPECT_STREQ(std::getenv("MDBOPTS"), "debug_row:debug_usage:debug_ole:debug_props:no_memo");
}

struct FileState {
    std::vector<std::string> entries;
    std::string bytes;
    std::int64_t modified = 0;
    // Compares all three members, so a new file, a changed byte or a new modification time each
    // count as a difference.
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const testsupport::TempDir& dir) {
    FileState state;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        state.entries.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted to make two states
    // comparable.
    std::sort(state.entries.begin(), state.entries.end());
    state.bytes = testsupport::readFile(dir.file("db.mdb"));
    struct stat info {};
    stat(dir.file("db.mdb").c_str(), &info);
    // Widened before multiplying and kept to the nanosecond, so a rewrite with the same bytes can
    // still show: 2 s and 5 ns give 2000000005.
    state.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return state;
}

TEST_F(JetEnvironmentTest, WritesNothingToTheFileOrBesideIt) {
    testsupport::TempDir dir;
    writeDatabase(dir.file("db.mdb"));
    const FileState before = stateOf(dir);
    {
        // Asked for exclusive, writable use, the engine still only reads.
        Variant engine = platform::createOleObject("DAO.DBEngine.36");
        Variant db = platform::oleCall(engine, "OpenDatabase", OleArgs().str(dir.file("db.mdb")).boolean(true).boolean(false));
        // Reads every record of every listed table, system tables included; the values themselves
        // are not needed.
        for (const auto& [name, attributes] : tableDefs(db)) readRecords(db, name);
        // Compared while the database is open, when a lock file beside it would show.
        EXPECT_EQ(stateOf(dir), before);
        platform::oleProc(db, "Close");
    }
    // Compared again once the database is closed and both variants are gone, to catch anything
    // written on closing.
    EXPECT_EQ(stateOf(dir), before);
}

}  // namespace
