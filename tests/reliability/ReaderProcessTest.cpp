// The reader process over a table of many records: records come in batches
// while the engine asks for other things in between, and a reader process
// that dies in the middle of a table ends that table's reading with an error.

#include <gtest/gtest.h>

#include "reader/MdbReader.h"
#include "readerclient/ReaderProcess.h"
#include "mkmdb/Sample.h"
#include "support/TestSupport.h"

namespace {

std::string bigTable(const testsupport::TempDir& dir, std::uint64_t records) {
    const std::string path = dir.file("big.mdb");
    mkmdb::DatabaseWriter db(path);
    mkmdb::sample::writeBigTable(db, records);
    db.finish();
    return path;
}

const readerlink::CatalogEntry& entryNamed(const readerlink::Reader& reader, const std::u16string& name) {
    for (const readerlink::CatalogEntry& e : reader.catalog())
        if (e.name == name) return e;
    throw std::runtime_error("no such table");
}

TEST(ReaderProcessTest, TwoCursorsAndOtherRequestsInterleavedGetEveryRecordInOrder) {
    testsupport::TempDir dir;
    const std::string path = bigTable(dir, 10000);
    auto local = reader::openReader(path);
    readerclient::IsolatedReader isolated(path);
    const readerlink::CatalogEntry& big = entryNamed(*local, u"big");
    auto a = isolated.records(big), b = isolated.records(big), reference = local->records(big);
    readerlink::Record ra, rb, rr;
    long count = 0;
    while (reference->next(rr)) {
        ASSERT_TRUE(a->next(ra));
        ASSERT_EQ(ra.bytes, rr.bytes) << count;
        // The second cursor goes at half the pace; table requests come in between.
        if (count % 2 == 0) {
            ASSERT_TRUE(b->next(rb));
        }
        if (count % 3000 == 0) {
            EXPECT_EQ(isolated.table(big).recordCount, 10000u);
        }
        ++count;
    }
    EXPECT_FALSE(a->next(ra));
    EXPECT_EQ(count, 10000);
}

TEST(ReaderProcessTest, AReaderThatDiesInTheMiddleOfATableEndsItWithAnError) {
    testsupport::TempDir dir;
    const std::string path = bigTable(dir, 20000);
    const testsupport::ProbeReader probes;
    readerclient::IsolatedReader reader(path);
    auto cursor = reader.records(entryNamed(reader, u"big"));
    readerlink::Record record;
    ASSERT_TRUE(cursor->next(record));
    reader.probeCrash();
    long more = 0;
    try {
        while (cursor->next(record)) ++more;
        ADD_FAILURE() << "every record came";
    } catch (const readerlink::ReadError& error) {
        EXPECT_EQ(error.failure(), readerlink::ReadFailure::ReaderLost);
    }
    EXPECT_LT(more, 20000);
}

}  // namespace
