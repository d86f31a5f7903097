// The reader process: it reads what the reader in this process reads, it
// cannot change files, its failures end the current call with the engine's
// error while the program goes on, and one is kept started ahead.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "EngineTestSupport.h"
#include "WrittenDatabases.h"
#include "reader/ReaderSandbox.h"
#include "reader/MdbReader.h"
#include "readerclient/ReaderConnection.h"
#include "readerclient/ReaderProcess.h"
#include "readerlink/ReaderProtocol.h"
#include "mkmdb/Sample.h"
#include "support/TestSupport.h"

namespace {

using readerclient::IsolatedReader;
using readerlink::ReadError;
using readerlink::ReadFailure;
using readerlink::protocol::FileChange;

std::vector<std::vector<std::uint8_t>> allRecords(readerlink::Reader& reader, const readerlink::CatalogEntry& entry) {
    std::vector<std::vector<std::uint8_t>> out;
    auto cursor = reader.records(entry);
    readerlink::Record record;
    while (cursor->next(record)) out.push_back(record.bytes);
    return out;
}

void expectSameAsReadHere(const std::string& path) {
    SCOPED_TRACE(path);
    auto local = reader::openReader(path);
    IsolatedReader isolated(path);
    ASSERT_EQ(isolated.catalog().size(), local->catalog().size());
    for (std::size_t i = 0; i < local->catalog().size(); ++i) {
        const readerlink::CatalogEntry& entry = local->catalog()[i];
        EXPECT_EQ(isolated.catalog()[i].name, entry.name);
        EXPECT_EQ(isolated.catalog()[i].flags, entry.flags);
        if (entry.type != 1) continue;
        const readerlink::TableInfo a = local->table(entry), b = isolated.table(entry);
        EXPECT_EQ(a.recordCount, b.recordCount);
        EXPECT_EQ(a.storedCount, b.storedCount);
        EXPECT_EQ(a.rowSlots, b.rowSlots);
        EXPECT_EQ(a.damaged, b.damaged);
        ASSERT_EQ(a.columns.size(), b.columns.size());
        for (std::size_t c = 0; c < a.columns.size(); ++c) EXPECT_EQ(a.columns[c].name, b.columns[c].name);
        EXPECT_EQ(allRecords(isolated, entry), allRecords(*local, entry));
    }
}

TEST(JetIsolationTest, ReadsWhatTheReaderInThisProcessReads) {
    testsupport::TempDir dir;
    jettest::writeDatabase(dir.file("small.mdb"));
    expectSameAsReadHere(dir.file("small.mdb"));
    // Every column kind, long values over several pages, and enough records
    // for several batches of the reader process.
    {
        mkmdb::Options options;
        options.standardObjects = false;
        mkmdb::DatabaseWriter db(dir.file("sample.mdb"), options);
        mkmdb::sample::writeBigTable(db, 3000);
        mkmdb::sample::writeSmallTables(db, 20);
        auto& kinds = db.addTable({u"kinds",
                                   {mkmdb::Column::of(u"bin", mkmdb::Kind::Binary), mkmdb::Column::of(u"ole", mkmdb::Kind::Ole),
                                    mkmdb::Column::of(u"guid", mkmdb::Kind::ReplicationId),
                                    mkmdb::Column::decimal(u"dec", 18, 4), mkmdb::Column::memo(u"memo", true)}});
        kinds.addRow({mkmdb::Bytes{1, 2, 3}, mkmdb::Bytes(20000, 9),
                      mkmdb::Guid::parse("{01234567-89AB-CDEF-0123-456789ABCDEF}"), mkmdb::Decimal::parse("-12.3456"),
                      std::u16string(30000, u'm')});
        kinds.addRow({mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null});
        db.finish();
    }
    expectSameAsReadHere(dir.file("sample.mdb"));
}

// A long value comes from the reader process in parts of 8 MB: one of 17 MB
// takes three, and comes whole.
TEST(JetIsolationTest, ALongValueOfSeveralPartsComesWhole) {
    testsupport::TempDir dir;
    mkmdb::Bytes bytes(17u << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 20));
    {
        mkmdb::Options options;
        options.standardObjects = false;
        mkmdb::DatabaseWriter db(dir.file("long.mdb"), options);
        auto& table = db.addTable({u"long", {mkmdb::Column::of(u"ole", mkmdb::Kind::Ole)}});
        table.addRow({bytes});
        db.finish();
    }
    IsolatedReader isolated(dir.file("long.mdb"));
    const readerlink::CatalogEntry& entry = *std::find_if(isolated.catalog().begin(), isolated.catalog().end(),
                                                          [](const auto& e) { return e.name == u"long"; });
    auto cursor = isolated.records(entry);
    readerlink::Record record;
    ASSERT_TRUE(cursor->next(record));
    const auto field = std::span(record.bytes).subspan(record.fields[0].offset, record.fields[0].size);
    const std::vector<std::uint8_t> value = isolated.longValue(field);
    EXPECT_EQ(isolated.requestsSent(readerlink::protocol::kLongValue), 3u);
    ASSERT_EQ(value.size(), bytes.size());
    EXPECT_TRUE(value == bytes);
}

// The same on the real database files, made by other programs.
TEST(JetIsolationTest, ReadsWhatTheReaderInThisProcessReadsOfTheRealFiles) {
    SKIP_WITHOUT_FIXTURES();
    for (const char* name : {"types.mdb", "three-tables.mdb", "overflow-rows.mdb", "unicode-compressed.mdb"})
        expectSameAsReadHere(testsupport::fixture(name));
}

class JetRestrictionTest : public ::testing::Test {
protected:
    testsupport::ProbeReader probes_;
};

// The reader process tries each change of the file system on a copy of a
// database and a folder beside it; each is refused and nothing changes.
TEST_F(JetRestrictionTest, TheReaderProcessCannotChangeAnyFile) {
    testsupport::TempDir dir;
    const std::string db = dir.file("copy.mdb");
    jettest::writeDatabase(db);
    IsolatedReader reader(db);
    const struct {
        FileChange change;
        std::string path, other;
    } cases[] = {
        {FileChange::Create, dir.file("new.txt"), ""},
        {FileChange::Create, "/tmp/tabulon-reader-probe-" + std::to_string(getpid()), ""},
        {FileChange::OpenForWrite, db, ""},
        {FileChange::Remove, db, ""},
        {FileChange::Rename, db, dir.file("moved.mdb")},
        {FileChange::MakeFolder, dir.file("folder"), ""},
        {FileChange::Truncate, db, ""},
        {FileChange::ChangeMode, db, ""},
        {FileChange::Link, db, dir.file("link.mdb")},
    };
    const std::string before = testsupport::readFile(db);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.change));
        EXPECT_EQ(reader.probeFileChange(c.change, c.path, c.other), EPERM);
    }
    EXPECT_EQ(testsupport::readFile(db), before);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"copy.mdb"});
    EXPECT_FALSE(std::filesystem::exists("/tmp/tabulon-reader-probe-" + std::to_string(getpid())));
    // Reading still works.
    EXPECT_FALSE(reader.catalog().empty());
}

// The same sandbox, entered directly in a child of the test: a file opened
// before stays readable; no file can be opened, even to read, nor written.
TEST_F(JetRestrictionTest, TheSandboxRefusesOpeningAndWritingAndAllowsReadingOpenFiles) {
    testsupport::TempDir dir;
    const std::string existing = dir.file("existing.txt");
    testsupport::writeFile(existing, "abc");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int readable = open(existing.c_str(), O_RDONLY | O_CLOEXEC);
        if (!reader::enterReaderSandbox()) _exit(10);
        char byte = 0;
        if (readable < 0 || read(readable, &byte, 1) != 1 || byte != 'a') _exit(11);
        if (open(dir.file("new").c_str(), O_WRONLY | O_CREAT, 0644) >= 0 || errno != EPERM) _exit(12);
        if (openat(AT_FDCWD, existing.c_str(), O_RDWR) >= 0 || errno != EPERM) _exit(13);
        if (open(existing.c_str(), O_RDONLY | O_TRUNC) >= 0 || errno != EPERM) _exit(14);
        if (unlink(existing.c_str()) == 0 || errno != EPERM) _exit(15);
        if (mkdir(dir.file("d").c_str(), 0755) == 0 || errno != EPERM) _exit(16);
        if (open(existing.c_str(), O_RDONLY | O_CLOEXEC) >= 0 || errno != EPERM) _exit(17);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(testsupport::readFile(existing), "abc");
}

// The sandbox leaves room for a few descriptors above the highest one open
// (here a high one among low ones), and no more.
TEST_F(JetRestrictionTest, TheSandboxAllowsAFewDescriptorsAboveTheHighestOpen) {
    for (int high : {3, 200, 1000}) {
        SCOPED_TRACE(high);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int file = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (file < 0 || dup2(file, high) != high) _exit(10);
            for (int fd = high + 1; fd < 1024; ++fd) close(fd);
            if (!reader::enterReaderSandbox()) _exit(11);
            // (dup2, since fcntl's F_DUPFD is none of the commands the
            // sandbox allows.)
            if (dup2(high, high + 3) != high + 3) _exit(12);
            if (dup2(high, high + 4) >= 0 || errno != EBADF) _exit(13);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

class JetReaderFailureTest : public ::testing::Test {
protected:
    void TearDown() override { readerclient::setReaderTimeout(std::chrono::seconds(30)); }
    testsupport::ProbeReader probes_;
};

void expectReaderLost(const std::function<void()>& call) {
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.failure(), ReadFailure::ReaderLost) << error.what();
    }
}

TEST_F(JetReaderFailureTest, AReaderThatDiesEndsTheCallAndLaterOnesButNotOtherReaders) {
    testsupport::TempDir dir;
    const std::string path = dir.file("small.mdb");
    jettest::writeDatabase(path);
    IsolatedReader doomed(path);
    IsolatedReader other(path);
    const readerlink::CatalogEntry table = *std::find_if(doomed.catalog().begin(), doomed.catalog().end(),
                                                  [](const readerlink::CatalogEntry& e) { return e.name == u"Table1"; });
    EXPECT_EQ(allRecords(doomed, table).size(), 2u);
    doomed.probeCrash();
    expectReaderLost([&] { doomed.records(table); });
    expectReaderLost([&] { doomed.table(table); });
    EXPECT_EQ(allRecords(other, table).size(), 2u);
    EXPECT_EQ(allRecords(*reader::openReader(path), table).size(), 2u);
}

TEST_F(JetReaderFailureTest, AReaderThatMakesNoProgressIsEnded) {
    testsupport::TempDir dir;
    const std::string path = dir.file("small.mdb");
    jettest::writeDatabase(path);
    IsolatedReader reader(path);
    const pid_t pid = reader.processId();
    // A short limit for the stall alone: starting a process on a busy
    // machine may take longer.
    readerclient::setReaderTimeout(std::chrono::milliseconds(300));
    reader.probeStall();
    expectReaderLost([&] { reader.table(reader.catalog().front()); });
    readerclient::setReaderTimeout(std::chrono::seconds(30));
    // The stalled process is gone, not left behind.
    EXPECT_NE(kill(pid, 0), 0);
    IsolatedReader again(path);
    EXPECT_EQ(again.catalog().size(), reader.catalog().size());
}

TEST_F(JetReaderFailureTest, AMissingReaderProgramIsAnError) {
    // The process kept ready was started from the other program.
    readerclient::keepReaderReady(true);
    ASSERT_GT(readerclient::readyReaderProcessId(), 0);
    const std::string program = readerclient::readerProgram();
    readerclient::setReaderProgram("/nonexistent/tabulon-reader");
    expectReaderLost([] { IsolatedReader reader("/nonexistent.mdb"); });
    readerclient::setReaderProgram(program);
}

TEST_F(JetReaderFailureTest, AReaderProcessAskedAnythingBeforeAFileEnds) {
    readerclient::ReaderConnection connection(readerclient::readerProgram());
    readerlink::wire::Writer request(readerlink::protocol::kTable);
    request.u32(1);
    expectReaderLost([&] { connection.answer(connection.send(request, true)); });
}

// Like the program, the tests keep one reader process started ahead.
class JetReadyReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        readerclient::keepReaderReady(true);
        jettest::writeDatabase(small);
        mkmdb::Database other;
        other.tables.push_back({{u"Other", {mkmdb::Column::of(u"id", mkmdb::Kind::LongInteger)}}, {}});
        jettest::writeDatabase(otherPath, other);
    }
    static std::vector<std::u16string> names(const readerlink::Reader& reader) {
        std::vector<std::u16string> out;
        for (const readerlink::CatalogEntry& entry : reader.catalog()) out.push_back(entry.name);
        return out;
    }
    static std::vector<std::u16string> namesReadHere(const std::string& path) { return names(*reader::openReader(path)); }
    testsupport::TempDir dir;
    const std::string small = dir.file("small.mdb");
    const std::string otherPath = dir.file("other.mdb");
};

// Waits until the killed child has ended (it stays a zombie until reaped).
void waitUntilEnded(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.substr(line.rfind(')') + 2, 1) == "Z") return;
        usleep(10000);
    }
    FAIL() << "process " << pid << " still runs";
}

TEST_F(JetReadyReaderTest, TheProcessKeptReadyOpensTheNextFileAndTheNextIsStartedAfterTheCommand) {
    const pid_t ready = readerclient::readyReaderProcessId();
    ASSERT_GT(ready, 0);
    const std::string path = small;
    IsolatedReader first(path);
    EXPECT_EQ(first.processId(), ready);
    EXPECT_EQ(names(first), namesReadHere(path));
    EXPECT_EQ(readerclient::readyReaderProcessId(), -1);
    QCoreApplication::processEvents();
    const pid_t next = readerclient::readyReaderProcessId();
    EXPECT_GT(next, 0);
    EXPECT_NE(next, ready);
    const std::string other = otherPath;
    IsolatedReader second(other);
    EXPECT_EQ(second.processId(), next);
    EXPECT_EQ(names(second), namesReadHere(other));
}

TEST_F(JetReadyReaderTest, ARelativePathMeansTheFolderOfTheOpenNotOfTheStart) {
    ASSERT_GT(readerclient::readyReaderProcessId(), 0);
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path file = small;
    std::filesystem::current_path(file.parent_path());
    std::vector<std::u16string> got;
    try {
        got = names(IsolatedReader("small.mdb"));
    } catch (const ReadError& error) {
        ADD_FAILURE() << error.what();
    }
    std::filesystem::current_path(before);
    EXPECT_EQ(got, namesReadHere(file));
}

TEST_F(JetReadyReaderTest, AProcessKeptReadyThatDiedIsNotUsed) {
    const pid_t ready = readerclient::readyReaderProcessId();
    ASSERT_GT(ready, 0);
    kill(ready, SIGKILL);
    waitUntilEnded(ready);
    const std::string path = small;
    IsolatedReader reader(path);
    EXPECT_NE(reader.processId(), ready);
    EXPECT_EQ(names(reader), namesReadHere(path));
}

TEST_F(JetReadyReaderTest, AForkedCopyOfTheProgramLeavesTheProcessKeptReadyAlone) {
    const pid_t ready = readerclient::readyReaderProcessId();
    ASSERT_GT(ready, 0);
    const std::string path = small;
    const std::size_t tables = namesReadHere(path).size();
    const pid_t child = fork();
    if (child == 0) {
        int status = 1;
        try {
            IsolatedReader reader(path);
            if (reader.processId() != ready && reader.catalog().size() == tables) status = 0;
        } catch (...) {
        }
        _exit(status);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    IsolatedReader reader(path);
    EXPECT_EQ(reader.processId(), ready);
    EXPECT_EQ(reader.catalog().size(), tables);
}

TEST_F(JetReadyReaderTest, NoneIsKeptWhenTheProgramAsksForNone) {
    readerclient::keepReaderReady(false);
    EXPECT_EQ(readerclient::readyReaderProcessId(), -1);
    const std::string path = small;
    EXPECT_EQ(names(IsolatedReader(path)), namesReadHere(path));
    QCoreApplication::processEvents();
    EXPECT_EQ(readerclient::readyReaderProcessId(), -1);
}

}  // namespace
