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

namespace {

// The names, sorted: mdb-prop prints them in an order of its own.
std::vector<std::string> names(const std::vector<Property>& properties) {
    std::vector<std::string> out;
    for (const Property& p : properties) out.push_back(utf8(p.name));
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

const Property* named(const std::vector<Property>& properties, std::u16string_view name) {
    auto it = std::find_if(properties.begin(), properties.end(), [&](const Property& p) { return p.name == name; });
    return it == properties.end() ? nullptr : &*it;
}

const Column& columnNamed(const TableInfo& info, std::u16string_view name) {
    auto it = std::find_if(info.columns.begin(), info.columns.end(), [&](const Column& c) { return c.name == name; });
    if (it == info.columns.end()) throw std::runtime_error("no column " + utf8(std::u16string(name)));
    return *it;
}

// The properties mdb-prop lists, text values decoded
// (Access 2000 in UTF-16, Access 97 in its code page), Yes/No as a byte.
TEST(RealDesign, TheTablesAndColumnsProperties) {
    SKIP_WITHOUT_FIXTURES();
    {
        auto reader = reader::openReader(testsupport::fixture("types.mdb"));
        const TableInfo info = reader->table(entryNamed(*reader, u"Table1"));
        EXPECT_EQ(names(info.properties),
                  sorted({"DefaultView", "OrderByOn", "NameMap", "Orientation", "GUID"}));
        EXPECT_EQ(names(columnNamed(info, u"A").properties),
                  sorted({"ColumnWidth", "AllowZeroLength", "ColumnHidden", "UnicodeCompression", "Required", "IMEMode",
                          "IMESentenceMode", "DisplayControl", "GUID", "ColumnOrder"}));
        const Property* defaultValue = named(columnNamed(info, u"C").properties, u"DefaultValue");
        ASSERT_NE(defaultValue, nullptr);
        EXPECT_EQ(defaultValue->kind, columnkind::ColumnKind::Memo);
        EXPECT_EQ(defaultValue->text, u"0");
        const Property* zeroLength = named(columnNamed(info, u"A").properties, u"AllowZeroLength");
        ASSERT_NE(zeroLength, nullptr);
        EXPECT_EQ(zeroLength->kind, columnkind::ColumnKind::Boolean);
        EXPECT_EQ(zeroLength->bytes, (std::vector<std::uint8_t>{0}));
        EXPECT_EQ(info.designDamage, "");
    }
    {
        auto reader = reader::openReader(testsupport::fixture("jet3-indexes.mdb"));
        const TableInfo info = reader->table(entryNamed(*reader, u"Table1"));
        EXPECT_EQ(names(info.properties), sorted({"DefaultView", "OrderByOn", "Orientation"}));
        const Column& id = columnNamed(info, u"id");
        EXPECT_EQ(names(id.properties), sorted({"Required", "ColumnOrder", "DisplayControl", "ColumnHidden", "ColumnWidth",
                                                "DecimalPlaces", "DefaultValue"}));
        const Property* defaultValue = named(id.properties, u"DefaultValue");
        ASSERT_NE(defaultValue, nullptr);
        EXPECT_EQ(defaultValue->text, u"0");
        EXPECT_FALSE(id.required);
    }
}

}  // namespace
