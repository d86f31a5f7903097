// Writes the seed corpora of the fuzz targets into OUT/database,
// OUT/value_text, OUT/tsv_line and OUT/access_sql:
//  - small databases written with mkmdb (every column kind, empty fields, long
//    values inline, on one page and over a chain of pages, an empty table,
//    no table at all, relationships and saved queries in the engine's
//    tables), cut at several places and with bits flipped;
//  - one with the engine's own tables, damaged as a reader must report
//    (record counts changed, pages of two tables swapped, a data page copied
//    over another, a definition swapped with or overwritten by a system
//    table's, a slot made to point at another record);
//  - values of every kind code with a few payloads each;
//  - a few grids;
//  - texts of saved queries, defaults and validation rules.
//
//   fuzz_seeds OUT

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "mkmdb/Damage.h"
#include "mkmdb/Sample.h"
#include "mkmdb/Writer.h"

namespace {

namespace fs = std::filesystem;
using mkmdb::Column;
using mkmdb::Kind;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// An existing file of the same name is replaced, so a second run into the same folder overwrites
// its seeds.
void writeAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

mkmdb::Options small() {
    mkmdb::Options options;
    options.standardObjects = false;
    return options;
}

void allKinds(const fs::path& path) {
    mkmdb::DatabaseWriter db(path.string(), small());
    auto& t = db.addTable({u"kinds",
                           {Column::of(u"yes", Kind::YesNo), Column::of(u"byte", Kind::Byte),
                            Column::of(u"int", Kind::Integer), Column::of(u"long", Kind::LongInteger),
                            Column::of(u"cur", Kind::Currency), Column::of(u"single", Kind::Single),
                            Column::of(u"double", Kind::Double), Column::of(u"date", Kind::DateTime),
                            Column::of(u"bin", Kind::Binary), Column::text(u"text", 50),
                            Column::text(u"packed", 50, true), Column::of(u"ole", Kind::Ole), Column::memo(u"memo"),
                            Column::of(u"guid", Kind::ReplicationId), Column::decimal(u"dec", 18, 4)}});
    // Values stand in column order. Several sit at the edge of their kind: 255 for a byte, the
    // lowest 16-bit and the highest 32-bit integer.
    t.addRow({true, std::int64_t{255}, std::int64_t{-32768}, std::int64_t{2147483647}, mkmdb::Currency{123456789},
              1.5, -2.25e300, mkmdb::Date{45292.75}, mkmdb::Bytes{1, 2, 3}, std::u16string(u"\u65e5\u672c"),
              std::u16string(u"abc"), mkmdb::Bytes(40, 7), std::u16string(u"memo"),
              mkmdb::Guid::parse("{01234567-89AB-CDEF-0123-456789ABCDEF}"), mkmdb::Decimal::parse("-12.3456")});
    // The yes/no column gets false here; the other fourteen columns are null.
    t.addRow({false, mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null,
              mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null, mkmdb::null});
    db.addTable({u"empty", {Column::text(u"a", 10)}});
    // Called last in each maker, once the tables and rows are in.
    db.finish();
}

// The rows grow past the 4096-byte page that the cuts in databases() count with. In UTF-16 the
// memos take 200, 3000 and 18000 bytes, next to binary values of 10, 3000 and 12000, so the third
// row cannot fit its values on one page.
void longValues(const fs::path& path) {
    mkmdb::DatabaseWriter db(path.string(), small());
    auto& t = db.addTable({u"long", {Column::of(u"id", Kind::LongInteger), Column::memo(u"m"), Column::of(u"o", Kind::Ole)}});
    t.addRow({std::int64_t{1}, std::u16string(100, u'x'), mkmdb::Bytes(10, 1)});
    t.addRow({std::int64_t{2}, std::u16string(1500, u'y'), mkmdb::Bytes(3000, 2)});
    t.addRow({std::int64_t{3}, std::u16string(9000, u'z'), mkmdb::Bytes(12000, 3)});
    db.finish();
}

void sample(const fs::path& path) {
    mkmdb::DatabaseWriter db(path.string(), small());
    mkmdb::sample::writeBigTable(db, 60);
    mkmdb::sample::writeSmallTables(db, 3);
    db.finish();
}

void noTables(const fs::path& path) {
    mkmdb::DatabaseWriter db(path.string(), small());
    db.finish();
}

// Two tables, a relationship of two pairs of columns between them and two
// saved queries with their rows (the engine's tables of both written as a
// table of the database, with its system flag).
void design(const fs::path& path) {
    mkmdb::DatabaseWriter db(path.string(), small());
    db.addTable({u"a", {Column::of(u"id", Kind::LongInteger), Column::of(u"id2", Kind::LongInteger)}});
    db.addTable({u"b", {Column::of(u"x", Kind::LongInteger), Column::of(u"y", Kind::LongInteger)}});
    auto& relationships = db.addTable(mkmdb::systemTableDescription(u"MSysRelationships"));
    relationships.addRow({std::int64_t{2}, std::int64_t{0x1100}, std::int64_t{1}, std::u16string(u"y"),
                          std::u16string(u"b"), std::u16string(u"id2"), std::u16string(u"a"), std::u16string(u"ab")});
    relationships.addRow({std::int64_t{2}, std::int64_t{0x1100}, std::int64_t{0}, std::u16string(u"x"),
                          std::u16string(u"b"), std::u16string(u"id"), std::u16string(u"a"), std::u16string(u"ab")});
    auto& queries = db.addTable({u"MSysQueries",
                                 {Column::of(u"Attribute", Kind::Byte), Column::memo(u"Expression"),
                                  Column::of(u"Flag", Kind::Integer), Column::text(u"Name1"), Column::text(u"Name2"),
                                  Column::of(u"ObjectId", Kind::LongInteger), Column{u"Order", Kind::Binary, 255}},
                                 mkmdb::flags::System,
                                 true});
    const std::int64_t first = static_cast<std::int32_t>(0x80000010u), second = first + 1;
    for (const std::int64_t id : {first, second}) {
        queries.addRow({std::int64_t{0}, mkmdb::Value{}, std::int64_t{0}, mkmdb::Value{}, mkmdb::Value{}, id,
                        mkmdb::Value{}});
        queries.addRow({std::int64_t{5}, mkmdb::Value{}, mkmdb::Value{}, std::u16string(u"a"), mkmdb::Value{}, id,
                        mkmdb::Bytes{0, 0, 0, 1}});
        queries.addRow({std::int64_t{6}, std::u16string(400, u'e'), std::int64_t{0}, mkmdb::Value{},
                        std::u16string(u"c"), id, mkmdb::Bytes{0, 0, 0, 1}});
    }
    db.addCatalogEntry({u"first", mkmdb::objtype::Query, 0, static_cast<std::int32_t>(first)});
    db.addCatalogEntry({u"second", mkmdb::objtype::Query, 0, static_cast<std::int32_t>(second)});
    db.finish();
}

// A database with the engine's own tables, a table of several data pages
// and another, and copies of it with each kind of damage.
void damaged(const fs::path& dir) {
    namespace damage = mkmdb::damage;
    const fs::path whole = dir / "damage.mdb";
    std::uint32_t big = 0, other = 0;
    {
        mkmdb::DatabaseWriter db(whole.string());
        auto& table = db.addTable(mkmdb::sample::bigTableDescription());
        std::vector<mkmdb::Value> record;
        for (std::uint64_t i = 0; i < 100; ++i) {
            mkmdb::sample::bigTableRecord(i, record);
            table.addRow(record);
        }
        big = table.definitionPage();
        auto& small = db.addTable({u"other", {Column::of(u"n", Kind::LongInteger), Column::text(u"t", 20)}});
        for (std::int64_t i = 0; i < 150; ++i) small.addRow({i, std::u16string(u"other row")});
        other = small.definitionPage();
        db.finish();
    }
    const std::string bytes = readAll(whole);
    const std::vector<std::uint32_t> pages = damage::dataPagesOf(bytes, big);
    const std::vector<std::uint32_t> theirs = damage::dataPagesOf(bytes, other);
    const std::uint32_t system = damage::systemDefinitionPage(bytes);
    const std::vector<std::pair<std::string, std::function<void(std::string&)>>> kinds = {
        {"count-lower", [&](std::string& b) { damage::setRecordCount(b, big, 50); }},
        {"count-higher", [&](std::string& b) { damage::setRecordCount(b, big, 110); }},
        {"count-huge", [&](std::string& b) { damage::setRecordCount(b, big, 0xFFFFFFFFu); }},
        {"pages-swapped", [&](std::string& b) { damage::swapPages(b, pages.at(1), theirs.at(0)); }},
        {"page-copied", [&](std::string& b) { damage::copyPage(b, pages.at(0), pages.at(1)); }},
        {"definition-swapped", [&](std::string& b) { damage::swapPages(b, big, system); }},
        {"definition-overwritten", [&](std::string& b) { damage::copyPage(b, system, big); }},
        {"slot-pointing", [&](std::string& b) { damage::pointSlotAtRecord(b, pages.at(0), 1, 0); }},
    };
    for (const auto& [name, apply] : kinds) {
        std::string copy = bytes;
        apply(copy);
        writeAll(dir / ("damage-" + name), copy);
    }
}

void databases(const fs::path& dir) {
    const std::vector<std::pair<std::string, void (*)(const fs::path&)>> makers = {
        {"kinds", allKinds}, {"long", longValues}, {"sample", sample}, {"none", noTables}, {"design", design}};
    std::mt19937 random(11);
    for (const auto& [name, make] : makers) {
        const fs::path whole = dir / (name + ".mdb");
        make(whole);
        const std::string bytes = readAll(whole);
        // Cut inside the header, at page ends and inside a page.
        for (std::size_t cut : {std::size_t{100}, std::size_t{4096}, std::size_t{2 * 4096}, bytes.size() / 2,
                                bytes.size() - 4096, bytes.size() - 1000})
            if (cut < bytes.size()) writeAll(dir / (name + "-cut" + std::to_string(cut)), bytes.substr(0, cut));
        // A few flipped bits, away from the header page and in it.
        for (int copy = 0; copy < 8; ++copy) {
            std::string flipped = bytes;
            for (int flip = 0; flip < 1 + copy; ++flip) {
                const std::size_t at = random() % flipped.size();
                flipped[at] = static_cast<char>(flipped[at] ^ (1 << (random() % 8)));
            }
            writeAll(dir / (name + "-flip" + std::to_string(copy)), flipped);
        }
    }
}

// Writes one file per combination, 22 kinds by 3 flags by 6 payloads, 396 in all. The layout is
// the one valueTextOfBytes reads: two bytes of kind code, then the payload.
void values(const fs::path& dir) {
    const std::vector<std::uint16_t> kinds = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 0x0FFF};
    // Strings with zero bytes inside are given an explicit length, as the constructor would
    // otherwise stop at the first zero.
    const std::vector<std::string> payloads = {
        std::string(), std::string(8, '\0'), std::string(16, '\xFF'), std::string("\x01\x00\x00\x00\x00\x00\xF0\x3F", 8),
        std::string("\x1c\x00\x00\x00\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff", 16),
        std::string("a\0b\0\0\0c\0", 8)};
    int n = 0;
    for (std::uint16_t kind : kinds) {
        // Each kind is written plain, as an array (0x2000) and by reference (0x4000).
        for (std::uint16_t flags : {0, 0x2000, 0x4000}) {
            const std::uint16_t vt = kind | flags;
            for (const std::string& payload : payloads) {
                // Low byte first: kind 5 by reference is 0x4005 and is written as 05 40.
                std::string input{static_cast<char>(vt & 0xFF), static_cast<char>(vt >> 8)};
                // A reference to a value by reference: its own kind first.
                if (kind == 12 && flags == 0x4000) input += std::string("\x05\x00", 2);
                // The number runs on through all three loops, so a kind added in the middle
                // renames every later file.
                writeAll(dir / ("value" + std::to_string(n++)), input + payload);
            }
        }
    }
}

// The first byte gives the columns, less one. In the first grid 2 means three columns: "abc", "d"
// and " e " fill one row, and the zero bytes left start a second row of empty cells. The literals
// are split because a hex escape runs on over following hex digits: "\x03abc" would be read as one
// escape.
void grids(const fs::path& dir) {
    const std::vector<std::string> inputs = {
        std::string("\x02\x03" "abc" "\x01" "d" "\x03" " e " "\x00", 13),
        std::string("\x00\x05" "\t\r\n \x01", 7),
        std::string("\x03\x02" "\xe6\x97" "\x00" "\x04" "x\t\ty" "\x01" " ", 12),
    };
    for (std::size_t i = 0; i < inputs.size(); ++i) writeAll(dir / ("grid" + std::to_string(i)), inputs[i]);
}

// Texts of a query's SQL, of defaults and of validation rules, each after
// its byte of choice (AccessSqlInput.cpp: the low two bits say which, the
// next three the column kind, the high bit whether the columns' kinds are
// known).
void accessSql(const fs::path& dir) {
    const std::vector<std::pair<char, std::string>> inputs = {
        {'\x00', "SELECT DISTINCT Table1.*, Table2.col1 AS c\r\nFROM (Table1 LEFT JOIN Table3 ON Table1.col1 = Table3.col1) "
                 "INNER JOIN Table2 ON (Table3.col1 = Table2.col1) AND (Table3.col1 = Table2.col2)\r\nWHERE "
                 "(((Table2.col2)=\"foo\" Or (Table2.col2) In (\"buzz\",\"bazz\")))\r\nORDER BY Table2.col1;"},
        {'\x80', "SELECT TOP 5 [Name] & \" \" & Nz([City],\"-\") AS Who, IIf([Paid]>=0,\"ok\",\"no\")\r\nFROM People\r\n"
                 "WHERE [Name] Like \"A*\" And [Born] < #1/31/2024# GROUP BY [Name] HAVING Count(*)>1\r\nORDER BY 1 DESC;"},
        {'\x84', "SELECT [A] FROM [T] UNION SELECT [B] FROM [U] ORDER BY [A];"},
        {'\x00', "TRANSFORM Count(x) AS c\r\nSELECT y FROM T GROUP BY y PIVOT z;"},
        {'\x01', "Date()"},
        {'\x09', "\"abc\""},
        {'\x11', "#2024-01-31 10:00:00#"},
        {'\x0a', "Between 1 And 10"},
        {'\x16', "Like \"A?#*\" Or Is Null"},
        {'\x03', "[Start]<=[End] And Len([Code])=3"},
    };
    for (std::size_t i = 0; i < inputs.size(); ++i)
        writeAll(dir / ("sql" + std::to_string(i)), inputs[i].first + inputs[i].second);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
        return 2;
    }
    const fs::path out = argv[1];
    for (const char* name : {"database", "value_text", "tsv_line", "access_sql"}) fs::create_directories(out / name);
    databases(out / "database");
    damaged(out / "database");
    values(out / "value_text");
    grids(out / "tsv_line");
    accessSql(out / "access_sql");
    return 0;
}
