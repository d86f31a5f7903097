// The design the reader reads from real files made by Access: each table's
// indexes, the columns' properties and flags, the relationships and the
// saved queries' rows, as mdbtools' tools show them (mdb-schema --indexes,
// mdb-prop, mdb-export of MSysRelationships and MSysQueries).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "reader/MdbReader.h"
#include "readerlink/Reader.h"
#include "support/TestSupport.h"

namespace {

using namespace readerlink;

std::string utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

const CatalogEntry& entryNamed(const Reader& reader, std::u16string_view name) {
    const auto& catalog = reader.catalog();
    auto it = std::find_if(catalog.begin(), catalog.end(),
                           [&](const CatalogEntry& e) { return e.name == name && e.type == 1; });
    if (it == catalog.end()) throw std::runtime_error("no table " + utf8(std::u16string(name)));
    return *it;
}

// An index as one line: its name, flags (P primary, U unique, N ignore
// nulls, R required, F a relationship's) and columns by name, DESC after a
// descending one.
std::string describe(const Index& index, const TableInfo& info) {
    std::string out = utf8(index.name) + " ";
    out += index.primary ? "P" : "";
    out += index.unique ? "U" : "";
    out += index.ignoreNulls ? "N" : "";
    out += index.required ? "R" : "";
    out += index.foreign ? "F" : "";
    out += " (";
    for (std::size_t i = 0; i < index.columns.size(); ++i) {
        if (i) out += ", ";
        out += utf8(info.columns.at(index.columns[i].column).name);
        if (index.columns[i].descending) out += " DESC";
    }
    return out + ")";
}

TEST(RealDesign, TheIndexesOfEachTable) {
    SKIP_WITHOUT_FIXTURES();
    struct Case {
        const char* file;
        std::u16string table;
        std::vector<std::string> indexes;
    } cases[] = {
        // Access 97: the relationships' own indexes on both sides (".rC" on
        // the table referred to, which shares its primary key's keys).
        {"jet3-indexes.mdb", u"Table1", {"id  (id)", "PrimaryKey PUR (id)", "Table2Table1 F (otherfk1)", "Table3Table1 F (otherfk2)"}},
        {"jet3-indexes.mdb", u"Table2", {".rC URF (id)", "id  (id)", "PrimaryKey PUR (id)"}},
        {"jet3-indexes.mdb", u"Table3", {".rC URF (id)", "id  (id)", "PrimaryKey PUR (id)"}},
        {"compound-index.mdb", u"Table1", {"CD_AGENTE  (CD_AGENTE DESC)"}},
        {"index-properties.mdb", u"TableIgnoreNulls1", {"DataIndex N (data)", "PrimaryKey PUR (row)"}},
        {"index-properties.mdb", u"TableIgnoreNulls2", {"DataIndex N (data1, data2)", "PrimaryKey PUR (row)"}},
        {"index-properties.mdb", u"TableIgnoreNulls2_temp", {"DataIndex N (data1, data2)", "PrimaryKey PUR (row)"}},
        {"index-properties.mdb", u"TableUnique1_temp", {"DataIndex U (data)", "PrimaryKey PUR (row)"}},
        {"index-properties.mdb", u"TableUnique2_temp", {"DataIndex U (data1, data2)", "PrimaryKey PUR (row)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + utf8(c.table));
        auto reader = reader::openReader(testsupport::fixture(c.file));
        const TableInfo info = reader->table(entryNamed(*reader, c.table));
        std::vector<std::string> got;
        for (const Index& index : info.indexes) got.push_back(describe(index, info));
        EXPECT_EQ(got, c.indexes);
        EXPECT_EQ(info.designDamage, "");
    }
}

}  // namespace
