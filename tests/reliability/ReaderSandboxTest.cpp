// The reader process's sandbox: once the database is open, every call it
// does not need fails inside it (tried there by a test-only request), its
// limits are in force, and reading (text of every script included) goes on.
// The shipped reader knows no test-only request.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "reader/ReaderSandbox.h"
#include "jet/ReaderProcess.h"
#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

namespace {

using readerlink::protocol::FileChange;
using readerlink::protocol::ForbiddenCall;
using readerlink::ReadError;
using readerlink::ReadFailure;

std::string writeDatabase(const testsupport::TempDir& dir) {
    using namespace mkmdb;
    const std::string path = dir.file("sandbox.mdb");
    DatabaseWriter db(path);
    auto& t = db.addTable({u"商品一覧", {Column::of(u"番号", Kind::LongInteger), Column::text(u"名前", 40),
                                      Column::memo(u"説明")}});
    for (int i = 0; i < 50; ++i)
        t.addRow({std::int64_t{i}, std::u16string(u"りんご") + char16_t(u'0' + i % 10),
                  std::u16string(3000, u'説')});
    db.finish();
    return path;
}

// A line of a /proc file of the reader process ("" when there is none).
std::string procLine(pid_t pid, const std::string& file, const std::string& start) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return {};
}

TEST(ReaderSandboxTest, EveryCallTheReaderDoesNotNeedFailsInsideIt) {
    testsupport::TempDir dir;
    const std::string db = writeDatabase(dir);
    const testsupport::ProbeReader probes;
    jet::IsolatedReader reader(db);
    const struct {
        ForbiddenCall call;
        std::string path;
    } cases[] = {
        {ForbiddenCall::OpenForReading, db},
        {ForbiddenCall::OpenForReading, "/etc/passwd"},
        {ForbiddenCall::OpenAtForReading, "/etc/hostname"},
        {ForbiddenCall::Execute, "/bin/true"},
        {ForbiddenCall::TraceParent, ""},
        {ForbiddenCall::SignalParent, ""},
        {ForbiddenCall::NewSocket, ""},
        {ForbiddenCall::MemoryFile, ""},
        {ForbiddenCall::NewMount, ""},
        {ForbiddenCall::Mount, dir.path()},
        {ForbiddenCall::NewProcess, ""},
        {ForbiddenCall::ExecutableMemory, ""},
        {ForbiddenCall::RaiseLimit, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        SCOPED_TRACE(c.path);
        EXPECT_EQ(reader.probeCall(c.call, c.path), EPERM);
    }
    // The process is still there and still reads.
    const readerlink::CatalogEntry* table = nullptr;
    for (const readerlink::CatalogEntry& e : reader.catalog())
        if (e.name == u"商品一覧") table = &e;
    ASSERT_NE(table, nullptr);
    const readerlink::TableInfo info = reader.table(*table);
    ASSERT_EQ(info.columns.size(), 3u);
    EXPECT_EQ(info.columns[1].name, u"名前");
    auto cursor = reader.records(*table);
    readerlink::Record record;
    long records = 0;
    while (cursor->next(record)) {
        const std::vector<std::uint8_t> memo =
            reader.longValue(std::span(record.bytes).subspan(record.fields[2].offset, record.fields[2].size));
        EXPECT_EQ(memo.size(), 6000u);
        ++records;
    }
    EXPECT_EQ(records, 50);
    EXPECT_FALSE(cursor->damaged());
}

TEST(ReaderSandboxTest, TheReaderRunsWithItsFilterAndLimits) {
    testsupport::TempDir dir;
    jet::IsolatedReader reader(writeDatabase(dir));
    const pid_t pid = reader.processId();
    EXPECT_EQ(procLine(pid, "status", "Seccomp:"), "Seccomp:\t2");
    EXPECT_EQ(procLine(pid, "status", "NoNewPrivs:"), "NoNewPrivs:\t1");
    const std::string fileSize = procLine(pid, "limits", "Max file size");
    EXPECT_NE(fileSize.find(" 0 "), std::string::npos) << fileSize;
    const std::string files = procLine(pid, "limits", "Max open files");
    EXPECT_EQ(files.find("unlimited"), std::string::npos) << files;
    const std::string addressSpace = procLine(pid, "limits", "Max address space");
#ifdef __SANITIZE_ADDRESS__
    EXPECT_NE(addressSpace.find("unlimited"), std::string::npos) << "not set under AddressSanitizer: " << addressSpace;
#else
    EXPECT_NE(addressSpace.find(std::to_string(reader::kReaderAddressSpace)), std::string::npos) << addressSpace;
#endif
}

// The shipped reader (the tests' default program) answers no probe: it
// takes one for a broken protocol and ends, so the call, and every later
// one on that reader, fails with ReaderLost; the probe did nothing (a stall
// would leave the next call waiting for the timeout, not find the reader
// gone). Another reader of the same file reads on.
TEST(ReaderSandboxTest, TheShippedReaderRefusesTheProbes) {
    ASSERT_EQ(std::filesystem::path(jet::readerProgram()).filename(), "tabulon-reader");
    testsupport::TempDir dir;
    const std::string db = writeDatabase(dir);
    const std::string created = dir.file("created.txt");
    const struct {
        const char* name;
        std::function<void(jet::IsolatedReader&)> probe;  // what the test reader would answer or do
    } cases[] = {
        {"call", [&](jet::IsolatedReader& r) { r.probeCall(ForbiddenCall::OpenForReading, db); }},
        {"file change", [&](jet::IsolatedReader& r) { r.probeFileChange(FileChange::Create, created); }},
        {"stall", [](jet::IsolatedReader& r) {
             r.probeStall();
             r.table(r.catalog().front());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jet::IsolatedReader reader(db);
        ASSERT_FALSE(reader.catalog().empty());
        try {
            c.probe(reader);
            ADD_FAILURE() << "the probe was answered";
        } catch (const ReadError& error) {
            EXPECT_EQ(error.failure(), ReadFailure::ReaderLost) << error.what();
            EXPECT_EQ(std::string(error.what()).find("making progress"), std::string::npos) << error.what();
        }
        try {
            reader.table(reader.catalog().front());
            ADD_FAILURE() << "the reader still answers";
        } catch (const ReadError& error) {
            EXPECT_EQ(error.failure(), ReadFailure::ReaderLost) << error.what();
        }
        EXPECT_FALSE(std::filesystem::exists(created));
    }
    jet::IsolatedReader other(db);
    EXPECT_FALSE(other.catalog().empty());
}

}  // namespace
