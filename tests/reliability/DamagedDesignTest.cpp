// Real Access files whose design is damaged in a copy: index counts, column
// numbers, index numbers and name lengths beyond the table's definition, a
// property list whose part claims more than the list, a relationship naming
// a table that is not there or a pair of columns out of its count, and
// rows of MSysQueries naming no saved query. Each is read through the
// reader process: the damage is said (the table's design damage, the
// database's), what holds together is given, and the records are all there.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "readerclient/ReaderProcess.h"
#include "readerlink/Reader.h"
#include "support/TestSupport.h"

namespace {

using namespace readerlink;

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
    return v;
}
void putU16(std::string& bytes, std::size_t at, std::uint16_t v) {
    bytes.at(at) = static_cast<char>(v & 0xFF);
    bytes.at(at + 1) = static_cast<char>(v >> 8);
}
void putU32(std::string& bytes, std::size_t at, std::uint32_t v) {
    putU16(bytes, at, static_cast<std::uint16_t>(v));
    putU16(bytes, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// Where a one-page table definition keeps its indexes (the layout of
// docs/file-format.md): the real indexes' entries, the logical ones', then
// the logical ones' names.
struct IndexPlaces {
    std::size_t real = 0, logical = 0, names = 0;
    std::size_t realEntry = 0, logicalEntry = 0, mapAt = 0, fieldsAt = 0;
};

IndexPlaces indexPlaces(const std::string& bytes, std::size_t page, bool jet3) {
    const std::size_t columns = jet3 ? 25 : 45, realCount = jet3 ? 31 : 51, start = jet3 ? 43 : 63;
    const std::size_t perReal = jet3 ? 8 : 12, columnEntry = jet3 ? 18 : 25;
    const std::size_t columnCount = static_cast<std::uint8_t>(bytes[page + columns]) |
                                    (static_cast<std::uint8_t>(bytes[page + columns + 1]) << 8);
    const std::uint32_t reals = u32At(bytes, page + realCount);
    const std::uint32_t logicals = u32At(bytes, page + realCount - 4);
    IndexPlaces p;
    p.realEntry = jet3 ? 39 : 52;
    p.logicalEntry = jet3 ? 20 : 28;
    p.mapAt = jet3 ? 0 : 4;
    p.fieldsAt = jet3 ? 0 : 4;
    std::size_t at = page + start + reals * perReal + columnCount * columnEntry;
    for (std::size_t i = 0; i < columnCount; ++i) {
        const std::size_t length = jet3 ? static_cast<std::uint8_t>(bytes[at])
                                        : static_cast<std::uint8_t>(bytes[at]) | (static_cast<std::uint8_t>(bytes[at + 1]) << 8);
        at += (jet3 ? 1 : 2) + length;
    }
    p.real = at;
    p.logical = p.real + reals * p.realEntry;
    p.names = p.logical + logicals * p.logicalEntry;
    return p;
}

const CatalogEntry& entryNamed(const Reader& reader, std::u16string_view name) {
    const auto& catalog = reader.catalog();
    const auto it = std::find_if(catalog.begin(), catalog.end(), [&](const CatalogEntry& e) { return e.name == name; });
    if (it == catalog.end()) throw std::runtime_error("no such entry");
    return *it;
}

std::vector<std::u16string> indexNames(const TableInfo& info) {
    std::vector<std::u16string> names;
    for (const Index& index : info.indexes) names.push_back(index.name);
    return names;
}

std::size_t recordsOf(Reader& reader, const CatalogEntry& entry) {
    auto cursor = reader.records(entry);
    Record record;
    std::size_t count = 0;
    while (cursor->next(record)) ++count;
    return count;
}

// The byte string `what` on the data pages that belong to the table whose
// definition is on `owner`, replaced with `with` where `accept` says.
std::size_t replaceOnPagesOf(std::string& bytes, std::size_t pageSize, std::uint32_t owner, const std::string& what,
                             const std::string& with, const std::function<bool(std::size_t)>& accept = {}) {
    std::size_t replaced = 0;
    for (std::size_t page = pageSize; page + pageSize <= bytes.size(); page += pageSize) {
        if (bytes[page] != 0x01 || u32At(bytes, page + 4) != owner) continue;
        for (std::size_t at = bytes.find(what, page); at != std::string::npos && at + what.size() <= page + pageSize;
             at = bytes.find(what, at + 1)) {
            if (accept && !accept(at)) continue;
            bytes.replace(at, with.size(), with);
            ++replaced;
        }
    }
    return replaced;
}

class DamagedDesignTest : public ::testing::Test {
protected:
    // A copy of the fixture, changed by `damage` (given its bytes and the
    // catalogue of the whole file).
    std::string damaged(const std::string& fixture,
                        const std::function<void(std::string&, const Reader&)>& damage) {
        const std::string original = testsupport::fixture(fixture);
        std::string bytes = testsupport::readFile(original);
        readerclient::IsolatedReader whole(original);
        damage(bytes, whole);
        const std::string path = dir_.file(std::to_string(++made_) + "-" + fixture);
        testsupport::writeFile(path, bytes);
        return path;
    }
    testsupport::TempDir dir_;
    int made_ = 0;
};

TEST_F(DamagedDesignTest, DamagedIndexesAreLeftOutAndSaid) {
    SKIP_WITHOUT_FIXTURES();
    constexpr std::size_t kJet3Page = 2048, kJet4Page = 4096;
    struct Case {
        const char* what;
        const char* file;
        std::u16string table;
        std::function<void(std::string&, std::size_t page)> damage;
        std::vector<std::u16string> indexes;  // those left
        std::string designDamage;
    } cases[] = {
        {"a count of logical indexes beyond the definition", "jet3-indexes.mdb", u"Table1",
         [](std::string& b, std::size_t page) { putU32(b, page + 27, 0x00FFFFFF); }, {},
         "more indexes than the table's definition holds"},
        {"a column number that names no column", "jet3-indexes.mdb", u"Table1",
         [](std::string& b, std::size_t page) {
             const IndexPlaces p = indexPlaces(b, page, true);
             putU16(b, p.real + 2 * p.realEntry + p.mapAt, 200);  // the third real index's first column
         },
         {u"id", u"PrimaryKey", u"Table3Table1"}, "index 3 of 4 names a column the table does not have"},
        {"a real index number beyond the real indexes", "jet3-indexes.mdb", u"Table1",
         [](std::string& b, std::size_t page) {
             const IndexPlaces p = indexPlaces(b, page, true);
             putU32(b, p.logical + 3 * p.logicalEntry + p.fieldsAt + 4, 77);
         },
         {u"id", u"PrimaryKey", u"Table2Table1"}, "index 4 of 4 uses a real index the definition does not have"},
        {"an index of no column", "jet3-indexes.mdb", u"Table1",
         [](std::string& b, std::size_t page) {
             const IndexPlaces p = indexPlaces(b, page, true);
             for (std::size_t slot = 0; slot < 10; ++slot) putU16(b, p.real + 3 * p.realEntry + p.mapAt + 3 * slot, 0xFFFF);
         },
         {u"id", u"PrimaryKey", u"Table2Table1"}, "index 4 of 4 has no column"},
        {"a definition whose next page is itself", "jet3-indexes.mdb", u"Table1",
         [](std::string& b, std::size_t page) { putU32(b, page + 4, static_cast<std::uint32_t>(page / 2048)); },
         {u"id", u"PrimaryKey", u"Table2Table1", u"Table3Table1"}, "a table definition whose pages do not chain"},
        {"a definition going on on a data page", "jet3-indexes.mdb", u"Table1",
         [](std::string& b, std::size_t page) {
             for (std::size_t other = 2048; other + 2048 <= b.size(); other += 2048) {
                 if (b[other] != 0x01) continue;
                 putU32(b, page + 4, static_cast<std::uint32_t>(other / 2048));
                 return;
             }
         },
         {u"id", u"PrimaryKey", u"Table2Table1", u"Table3Table1"},
         "a table definition going on on a page that is none"},
        {"a name longer than the definition", "index-properties.mdb", u"TableIgnoreNulls1",
         [](std::string& b, std::size_t page) {
             const IndexPlaces p = indexPlaces(b, page, false);
             const std::size_t first = static_cast<std::uint8_t>(b[p.names]) | (static_cast<std::uint8_t>(b[p.names + 1]) << 8);
             putU16(b, p.names + 2 + first, 0xFFFF);  // the second name's length
         },
         {u"DataIndex"}, "the names of indexes 2 to 2 beyond the table's definition"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t pageSize = std::string(c.file).starts_with("jet3") ? kJet3Page : kJet4Page;
        std::size_t records = 0;
        const std::string path = damaged(c.file, [&](std::string& bytes, const Reader& whole) {
            const CatalogEntry& entry = entryNamed(whole, c.table);
            c.damage(bytes, std::size_t{entry.definitionPage} * pageSize);
        });
        {
            readerclient::IsolatedReader whole(testsupport::fixture(c.file));
            records = recordsOf(whole, entryNamed(whole, c.table));
        }
        readerclient::IsolatedReader reader(path);
        const TableInfo info = reader.table(entryNamed(reader, c.table));
        EXPECT_EQ(indexNames(info), c.indexes);
        EXPECT_EQ(info.designDamage, c.designDamage);
        EXPECT_FALSE(info.damaged);
        EXPECT_EQ(recordsOf(reader, entryNamed(reader, c.table)), records);
    }
}

// A property list whose first part claims more than the list: nothing of
// it is given, and the table says so; its records are not touched.
TEST_F(DamagedDesignTest, ADamagedPropertyListIsSaid) {
    SKIP_WITHOUT_FIXTURES();
    const std::string path = damaged("jet3-indexes.mdb", [](std::string& bytes, const Reader&) {
        // Table1's list: those whose blocks name its column otherfk3 (the
        // file keeps copies of older ones too).
        bool found = false;
        for (std::size_t at = bytes.find(std::string("KKD\0", 4)); at != std::string::npos;
             at = bytes.find(std::string("KKD\0", 4), at + 1)) {
            const std::size_t next = bytes.find(std::string("KKD\0", 4), at + 1);
            const std::size_t column = bytes.find("otherfk3", at);
            if (column == std::string::npos || (next != std::string::npos && column > next)) continue;
            putU32(bytes, at + 4, 0x7FFFFFF0u);
            found = true;
        }
        EXPECT_TRUE(found) << "no property list of Table1";
    });
    readerclient::IsolatedReader reader(path);
    const TableInfo info = reader.table(entryNamed(reader, u"Table1"));
    EXPECT_EQ(info.designDamage, "a property list's part whose length does not fit the list");
    EXPECT_TRUE(info.properties.empty());
    for (const Column& column : info.columns) EXPECT_TRUE(column.properties.empty());
    EXPECT_EQ(indexNames(info).size(), 4u);
    EXPECT_FALSE(info.damaged);
    const TableInfo other = reader.table(entryNamed(reader, u"Table2"));
    EXPECT_EQ(other.designDamage, "");
    EXPECT_FALSE(other.properties.empty());
}

TEST_F(DamagedDesignTest, RelationshipsThatDoNotHoldTogetherAreLeftOutAndSaid) {
    SKIP_WITHOUT_FIXTURES();
    constexpr std::size_t kPage = 2048;
    struct Case {
        const char* what;
        std::function<void(std::string&, std::uint32_t owner)> damage;
        std::string damage_;
    } cases[] = {
        {"a table that is not there",
         [](std::string& b, std::uint32_t owner) {
             // Table3 as the table referred to, not in the relationship's name.
             EXPECT_EQ(replaceOnPagesOf(b, kPage, owner, "Table3", "Tablez",
                                        [&](std::size_t at) { return b.compare(at + 6, 6, "Table1") != 0; }),
                       1u);
         },
         "relationship 1 of MSysRelationships names a table the catalogue does not have"},
        {"a pair beyond the count of pairs",
         [](std::string& b, std::uint32_t owner) {
             // grbit 256, ccolumn 1, icolumn 0: icolumn made 5.
             const std::string fixed("\x00\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 12);
             const std::string changed("\x00\x01\x00\x00\x01\x00\x00\x00\x05\x00\x00\x00", 12);
             // (The page keeps the bytes of a row it deleted too.)
             EXPECT_GE(replaceOnPagesOf(b, kPage, owner, fixed, changed), 1u);
         },
         "relationship 1 of MSysRelationships: its rows do not make each pair of columns once"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = damaged("jet3-indexes.mdb", [&](std::string& bytes, const Reader& whole) {
            c.damage(bytes, entryNamed(whole, u"MSysRelationships").definitionPage);
        });
        readerclient::IsolatedReader reader(path);
        const DatabaseDesign design = reader.design();
        EXPECT_TRUE(design.damaged);
        EXPECT_EQ(design.damage, c.damage_);
        ASSERT_EQ(design.relationships.size(), 1u);
        EXPECT_EQ(design.relationships[0].name, u"Table2Table1");
    }
}

TEST_F(DamagedDesignTest, QueryRowsNamingNoQueryAreLeftOutAndSaid) {
    SKIP_WITHOUT_FIXTURES();
    std::size_t rowsBefore = 0;
    {
        readerclient::IsolatedReader whole(testsupport::fixture("jet3-queries.mdb"));
        for (const SavedQuery& q : whole.design().queries)
            if (q.name == u"AppendQuery") rowsBefore = q.rows.size();
    }
    const std::string path = damaged("jet3-queries.mdb", [](std::string& bytes, const Reader& whole) {
        const std::string id("\x08\x00\x00\x80", 4);  // AppendQuery's Id, 0x80000008
        std::size_t done = 0;
        replaceOnPagesOf(bytes, 2048, entryNamed(whole, u"MSysQueries").definitionPage, id, std::string("\xF0\xFF\xFF\x7F", 4),
                         [&](std::size_t) { return done++ == 0; });
        EXPECT_EQ(done > 0, true);
    });
    readerclient::IsolatedReader reader(path);
    const DatabaseDesign design = reader.design();
    EXPECT_TRUE(design.damaged);
    EXPECT_EQ(design.damage, "1 rows of MSysQueries naming no saved query");
    ASSERT_EQ(design.queries.size(), 9u);
    EXPECT_EQ(design.queries[0].name, u"AppendQuery");
    EXPECT_EQ(design.queries[0].rows.size() + 1, rowsBefore);
}

}  // namespace
