// The reader process's sandbox: once the database is open, every call it
// does not need fails inside it (tried there by a test-only request), its
// limits are in force, and reading (text of every script included) goes on.
// The shipped reader knows no test-only request.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "reader/ReaderSandbox.h"
#include "readerclient/ReaderProcess.h"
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
    readerclient::IsolatedReader reader(db);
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
        // fcntl: no signals to another process (with SIGKILL, the kernel
        // would end any process of the user), no lease or lock that
        // another program would wait for, no other change.
        {ForbiddenCall::SetOwner, ""},
        {ForbiddenCall::SetSignal, ""},
        {ForbiddenCall::AsyncSignals, ""},
        {ForbiddenCall::Lease, ""},
        {ForbiddenCall::Lock, ""},
        {ForbiddenCall::OpenFileLock, ""},
        {ForbiddenCall::PipeSize, ""},
        {ForbiddenCall::DuplicateAbove, ""},
        // No status of a path (its mode, owner, size, time, whether it is
        // there), in any of the calls that tell it.
        {ForbiddenCall::StatEmptyPathFlag, "/etc/shadow"},
        {ForbiddenCall::StatEmptyPathFlag, db},
        {ForbiddenCall::Stat, "/etc/passwd"},
        {ForbiddenCall::Stat, db},
        {ForbiddenCall::StatLink, "/etc/passwd"},
        {ForbiddenCall::StatX, "/etc/passwd"},
        {ForbiddenCall::OldStat, "/etc/passwd"},
        {ForbiddenCall::Access, "/etc/passwd"},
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

// The number of seccomp filters a process is in ("" where the kernel does
// not tell).
std::string filtersOf(pid_t pid) {
    const std::string line = procLine(pid, "status", "Seccomp_filters:");
    return line.empty() ? line : line.substr(line.find('\t') + 1);
}

// What the reader process did to the database file, seen by the kernel's
// file access notification: each open and each read waits for this test's
// answer, and the test notes meanwhile how many seccomp filters the process
// is in ("open 0", "read 1").
std::vector<std::string> accessesByTheReader(const std::string& db, const std::function<void()>& use) {
    const int group = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
    if (group < 0) return {};
    if (fanotify_mark(group, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ACCESS_PERM, AT_FDCWD, db.c_str()) != 0) {
        close(group);
        return {};
    }
    std::vector<std::string> seen;
    std::atomic<bool> done{false};
    std::thread user([&] {
        use();
        done = true;
    });
    alignas(fanotify_event_metadata) char buffer[4096];
    while (!done) {
        pollfd ready{group, POLLIN, 0};
        if (poll(&ready, 1, 20) <= 0) continue;
        const ssize_t n = read(group, buffer, sizeof buffer);
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (ssize_t left = n; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            if (event->pid != getpid()) {
                seen.push_back(std::string(event->mask & FAN_OPEN_PERM ? "open " : "read ") + filtersOf(event->pid));
            }
            const fanotify_response allow{event->fd, FAN_ALLOW};
            EXPECT_EQ(write(group, &allow, sizeof allow), static_cast<ssize_t>(sizeof allow));
            close(event->fd);
        }
    }
    user.join();
    close(group);
    return seen;
}

// The reader opens the database by its path before its sandbox closes, and
// reads it, from the header on, only inside: in one filter more than it
// started in (those of this test's own process, where it runs in any).
TEST(ReaderSandboxTest, NotOneByteOfTheDatabaseIsReadBeforeTheSandbox) {
    const std::string before = filtersOf(getpid());
    if (before.empty()) GTEST_SKIP() << "the kernel does not tell the number of a process's seccomp filters";
    const std::string inside = std::to_string(std::stoi(before) + 1);
    testsupport::TempDir dir;
    const std::string db = writeDatabase(dir);
    std::size_t columns = 0;
    std::string error;
    const std::vector<std::string> seen = accessesByTheReader(db, [&] {
        try {
            readerclient::IsolatedReader reader(db);
            for (const readerlink::CatalogEntry& e : reader.catalog())
                if (e.name == u"商品一覧") columns = reader.table(e).columns.size();
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    if (seen.empty()) GTEST_SKIP() << "no file access notification here (it needs CAP_SYS_ADMIN)";
    EXPECT_EQ(error, "");
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(seen.front(), "open " + before);
    ASSERT_GT(seen.size(), 3u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], "read " + inside) << i;
}

TEST(ReaderSandboxTest, TheReaderRunsWithItsFilterAndLimits) {
    testsupport::TempDir dir;
    readerclient::IsolatedReader reader(writeDatabase(dir));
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
    ASSERT_EQ(std::filesystem::path(readerclient::readerProgram()).filename(), "tabulon-reader");
    testsupport::TempDir dir;
    const std::string db = writeDatabase(dir);
    const std::string created = dir.file("created.txt");
    const struct {
        const char* name;
        std::function<void(readerclient::IsolatedReader&)> probe;  // what the test reader would answer or do
    } cases[] = {
        {"call", [&](readerclient::IsolatedReader& r) { r.probeCall(ForbiddenCall::OpenForReading, db); }},
        {"file change", [&](readerclient::IsolatedReader& r) { r.probeFileChange(FileChange::Create, created); }},
        {"stall", [](readerclient::IsolatedReader& r) {
             r.probeStall();
             r.table(r.catalog().front());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        readerclient::IsolatedReader reader(db);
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
    readerclient::IsolatedReader other(db);
    EXPECT_FALSE(other.catalog().empty());
}

}  // namespace
