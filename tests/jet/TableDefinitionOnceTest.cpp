// One owner of a table's definition on each side of the socket: the reader
// reads a definition and walks its usage map once, and its table answers and
// cursors share what it read; the program asks the reader for a table once
// per open database, and its table definition and record sets share the
// answer.

#include <gtest/gtest.h>

#include <fstream>

#include "EngineTestSupport.h"
#include "WrittenDatabases.h"
#include "readerclient/ReaderChoice.h"
#include "readerclient/ReaderProcess.h"
#include "mkmdb/Sample.h"
#include "mkmdb/Writer.h"
#include "reader/MdbReader.h"
#include "readerlink/JetFormat.h"
#include "readerlink/ReaderProtocol.h"
#include "support/TestSupport.h"

namespace {

using readerlink::CatalogEntry;
using readerlink::ReadError;
using readerlink::ReadFailure;
using readerlink::TableInfo;

const CatalogEntry& entryNamed(const readerlink::Reader& reader, std::u16string_view name) {
    for (const CatalogEntry& entry : reader.catalog())
        if (entry.name == name) return entry;
    throw std::runtime_error("no such table");
}

// Overwrites one page of the file in place.
void overwritePage(const std::string& path, std::uint32_t page, const std::vector<char>& bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(page) * readerlink::format::kPageSizeJet4);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good());
}

// After the first answer for a table, the file is spoilt where reading the
// definition or walking the usage map again would look: the definition page
// is no definition page any more, and the table's usage map pages are blank.
// The reader still answers as before and its cursor reads every record, so
// it read neither again; a reader opened on the spoilt file fails.
TEST(TableDefinitionOnce, TheReaderReadsADefinitionAndItsUsageMapOnce) {
    testsupport::TempDir dir;
    const std::string path = dir.file("big.mdb");
    // Enough records for a usage map that lists map pages of its own.
    constexpr std::uint32_t kRecords = 12000;
    {
        mkmdb::DatabaseWriter db(path);
        mkmdb::sample::writeBigTable(db, kRecords);
        db.finish();
    }
    auto reader = reader::openReader(path);
    const CatalogEntry& big = entryNamed(*reader, u"big");
    const TableInfo first = reader->table(big);
    ASSERT_EQ(first.recordCount, kRecords);
    ASSERT_FALSE(first.damaged);

    const std::string bytes = testsupport::readFile(path);
    const std::size_t pageSize = readerlink::format::kPageSizeJet4;
    std::vector<std::uint32_t> mapPages;
    for (std::size_t at = pageSize; at < bytes.size(); at += pageSize)
        if (static_cast<std::uint8_t>(bytes[at]) == readerlink::format::kPageUsageMap)
            mapPages.push_back(static_cast<std::uint32_t>(at / pageSize));
    ASSERT_FALSE(mapPages.empty()) << "the table's usage map lists no map pages";
    overwritePage(path, big.definitionPage, {0x00});
    for (std::uint32_t page : mapPages) overwritePage(path, page, std::vector<char>(pageSize, 0));

    for (int again = 0; again < 2; ++again) {
        const TableInfo info = reader->table(big);
        EXPECT_EQ(info.recordCount, first.recordCount);
        EXPECT_FALSE(info.damaged);
        ASSERT_EQ(info.columns.size(), first.columns.size());
        for (std::size_t c = 0; c < info.columns.size(); ++c) EXPECT_EQ(info.columns[c].name, first.columns[c].name);
    }
    auto cursor = reader->records(big);
    readerlink::Record record;
    std::uint32_t records = 0;
    while (cursor->next(record)) ++records;
    EXPECT_EQ(records, kRecords);
    EXPECT_FALSE(cursor->damaged());

    auto fresh = reader::openReader(path);
    try {
        fresh->table(entryNamed(*fresh, u"big"));
        ADD_FAILURE() << "the spoilt definition was read";
    } catch (const ReadError& error) {
        EXPECT_EQ(error.failure(), ReadFailure::Damaged) << error.what();
    }
}

// The reader process of the database the engine opened last.
readerclient::IsolatedReader* g_opened = nullptr;

std::unique_ptr<readerlink::Reader> openInReaderProcess(const std::string& path, std::u16string_view password) {
    auto reader = std::make_unique<readerclient::IsolatedReader>(path, std::u16string(password));
    g_opened = reader.get();
    return reader;
}

class ProgramTableRequests : public jettest::EngineTest {
protected:
    void SetUp() override {
        jettest::EngineTest::SetUp();
        readerclient::setReaderOpener(openInReaderProcess);
        jettest::writeDatabase(path);
    }
    void TearDown() override {
        readerclient::setReaderOpener(nullptr);
        g_opened = nullptr;
        jettest::EngineTest::TearDown();
    }
    static std::uint64_t tableRequests(const readerclient::IsolatedReader* reader) {
        return reader->requestsSent(readerlink::protocol::kTable);
    }
    testsupport::TempDir dir;
    const std::string path = dir.file("small.mdb");
};

// What an export of a table does (its definition's fields, then a record
// set), done twice, and a second table: one "table" request per table for
// as long as the database is open; a database opened again asks again.
TEST_F(ProgramTableRequests, OnePerTableAndOpenDatabase) {
    const platform::Variant db = jettest::openDatabase(path);
    readerclient::IsolatedReader* const first = g_opened;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tableRequests(first), 0u);
    for (int again = 0; again < 2; ++again) {
        EXPECT_EQ(jettest::fieldNames(db, "Table1").size(), 9u);
        EXPECT_EQ(jettest::readRecords(db, "Table1").size(), 2u);
    }
    EXPECT_EQ(tableRequests(first), 1u);
    EXPECT_EQ(first->requestsSent(readerlink::protocol::kOpenCursor), 2u);
    EXPECT_EQ(jettest::readRecords(db, "Table3").size(), 3u);
    EXPECT_EQ(jettest::fieldNames(db, "Table3").size(), 2u);
    EXPECT_EQ(tableRequests(first), 2u);

    const platform::Variant other = jettest::openDatabase(path);
    ASSERT_NE(g_opened, first);
    EXPECT_EQ(jettest::readRecords(other, "Table1").size(), 2u);
    EXPECT_EQ(tableRequests(g_opened), 1u);
    EXPECT_EQ(tableRequests(first), 2u);
}

}  // namespace
