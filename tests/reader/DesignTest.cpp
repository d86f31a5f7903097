// The design the reader reads from real files made by Access: each table's
// indexes, the columns' properties and flags, the relationships and the
// saved queries' rows, as mdbtools' tools show them (mdb-schema --indexes,
// mdb-prop, mdb-export of MSysRelationships and MSysQueries).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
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
        {"index-properties.mdb", u"TableIgnoreNulls1_temp", {"DataIndex N (data)", "PrimaryKey PUR (row)"}},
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

namespace {

// What a command prints, or nullopt when it cannot run.
std::optional<std::string> output(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return std::nullopt;
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    if (::pclose(pipe) != 0) return std::nullopt;
    return out;
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == by) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// Every row of MSysQueries, with its query's Id, as mdb-export prints it.
TEST(RealDesign, TheSavedQueriesRowsAsMdbExportShowsThem) {
    SKIP_WITHOUT_FIXTURES();
    const std::string file = testsupport::fixture("jet3-queries.mdb");
    const auto exported =
        output("mdb-export -H -q '' -d '\x1f' -R '\x1e' '" + file + "' MSysQueries 2>/dev/null");
    if (!exported) GTEST_SKIP() << "mdb-export is not there to cross-check with";
    std::vector<std::string> expected;
    for (const std::string& row : split(*exported, '\x1e')) {
        std::vector<std::string> fields = split(row + "\x1f", '\x1f');
        fields.resize(7);
        // ObjectId, Attribute, Order, Name1, Name2, Expression, Flag (the
        // Binary field Order mdb-export leaves empty)
        expected.push_back(fields[0] + "|" + fields[1] + "|" + fields[3] + "|" + fields[4] + "|" + fields[5] + "|" +
                           fields[6]);
    }
    auto reader = reader::openReader(file);
    const DatabaseDesign design = reader->design();
    EXPECT_FALSE(design.damaged) << design.damage;
    std::vector<std::string> names;
    std::vector<std::string> got;
    for (const SavedQuery& query : design.queries) {
        names.push_back(utf8(query.name));
        for (const QueryRow& row : query.rows)
            got.push_back(std::to_string(query.objectId) + "|" + std::to_string(row.attribute) + "|" + utf8(row.name1) + "|" + utf8(row.name2) + "|" + utf8(row.expression) + "|" +
                          (row.flagNull ? "" : std::to_string(row.flag)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"AppendQuery", "CrosstabQuery", "DataDefinitionQuery", "DeleteQuery",
                                               "MakeTableQuery", "PassthroughQuery", "SelectQuery", "UnionQuery",
                                               "UpdateQuery"}));
    // The table holds each query's rows together, so the queries' rows in
    // catalogue order are the table's when the catalogue lists them in
    // the order of their Ids, as here.
    std::sort(expected.begin(), expected.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_GT(got.size(), 50u);
}

// The two relationships of the file, as mdb-export FILE MSysRelationships
// shows them: Table1.otherfk2 refers to Table3.id with its updates
// cascaded, Table1.otherfk1 to Table2.id with its deletes cascaded.
TEST(RealDesign, TheRelationships) {
    SKIP_WITHOUT_FIXTURES();
    auto reader = reader::openReader(testsupport::fixture("jet3-indexes.mdb"));
    const DatabaseDesign design = reader->design();
    EXPECT_FALSE(design.damaged) << design.damage;
    ASSERT_EQ(design.relationships.size(), 2u);
    const Relationship& first = design.relationships[0];
    EXPECT_EQ(first.name, u"Table3Table1");
    EXPECT_EQ(first.table, u"Table1");
    EXPECT_EQ(first.referencedTable, u"Table3");
    ASSERT_EQ(first.columns.size(), 1u);
    EXPECT_EQ(first.columns[0].column, u"otherfk2");
    EXPECT_EQ(first.columns[0].referencedColumn, u"id");
    EXPECT_EQ(first.flags, 0x100u);
    const Relationship& second = design.relationships[1];
    EXPECT_EQ(second.name, u"Table2Table1");
    EXPECT_EQ(second.referencedTable, u"Table2");
    EXPECT_EQ(second.columns.at(0).column, u"otherfk1");
    EXPECT_EQ(second.flags, 0x1000u);
    EXPECT_TRUE(design.queries.empty());

    // A database with the tables but neither relationships nor queries.
    auto plain = reader::openReader(testsupport::fixture("types.mdb"));
    const DatabaseDesign none = plain->design();
    EXPECT_TRUE(none.relationships.empty());
    EXPECT_TRUE(none.queries.empty());
    EXPECT_FALSE(none.damaged) << none.damage;
}

// Every relationship of every real file (the engine's own among them, such
// as those between the navigation pane's tables), a row for each pair, as
// mdb-export prints MSysRelationships.
TEST(RealDesign, EveryFilesRelationshipsAsMdbExportShowsThem) {
    SKIP_WITHOUT_FIXTURES();
    std::size_t compared = 0;
    for (const char* file : {"jet3-indexes.mdb", "three-tables.mdb", "unicode-compressed.mdb", "types.mdb",
                             "ace-long-text.accdb", "ace-attachments.accdb", "jet3-queries.mdb"}) {
        SCOPED_TRACE(file);
        const std::string path = testsupport::fixture(file);
        const auto exported =
            output("mdb-export -H -q '' -d '\x1f' -R '\x1e' '" + path + "' MSysRelationships 2>/dev/null");
        if (!exported) GTEST_SKIP() << "mdb-export is not there to cross-check with";
        std::vector<std::string> expected;
        for (const std::string& row : split(*exported, '\x1e')) {
            std::vector<std::string> fields = split(row + "\x1f", '\x1f');
            fields.resize(8);
            std::string line;
            for (const std::string& f : fields) line += f + "|";
            expected.push_back(line);
        }
        auto reader = reader::openReader(path);
        const DatabaseDesign design = reader->design();
        EXPECT_FALSE(design.damaged) << design.damage;
        std::vector<std::string> got;
        for (const Relationship& r : design.relationships) {
            for (std::size_t i = 0; i < r.columns.size(); ++i)
                got.push_back(utf8(r.name) + "|" + std::to_string(r.flags) + "|" + std::to_string(r.columns.size()) +
                              "|" + std::to_string(i) + "|" + utf8(r.table) + "|" + utf8(r.columns[i].column) + "|" +
                              utf8(r.referencedTable) + "|" + utf8(r.columns[i].referencedColumn) + "|");
        }
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        compared += got.size();
    }
    EXPECT_GE(compared, 8u);
}

// The column flags of AutoNumbers: types.mdb's Table4 has a Replication ID
// made by the engine.
TEST(RealDesign, TheAutoNumberFlags) {
    SKIP_WITHOUT_FIXTURES();
    auto reader = reader::openReader(testsupport::fixture("types.mdb"));
    const TableInfo info = reader->table(entryNamed(*reader, u"Table4"));
    std::size_t replication = 0;
    for (const Column& c : info.columns) {
        if (c.kind == columnkind::ColumnKind::ReplicationId) {
            EXPECT_TRUE(c.autoReplicationId) << utf8(c.name);
            ++replication;
        } else {
            EXPECT_FALSE(c.autoReplicationId) << utf8(c.name);
        }
        EXPECT_FALSE(c.autoIncrement && c.kind != columnkind::ColumnKind::Long) << utf8(c.name);
    }
    EXPECT_EQ(replication, 1u);
}

}  // namespace

#include "reader/Libmdb.h"

namespace {

// libmdb's own reading of the indexes (mdb_read_indices) as an independent
// cross-check of ours: the same names, the same columns in the same order
// and direction, the same kind of index; and, where libmdb takes the flags
// from where the file keeps them (Access 97), the same flags.
TEST(RealDesign, TheIndexesAsLibmdbReadsThem) {
    SKIP_WITHOUT_FIXTURES();
    struct Case {
        const char* file;
        bool flags;
    } cases[] = {{"jet3-indexes.mdb", true},
                 {"compound-index.mdb", false},
                 // Table2's definition goes on over a second page.
                 {"types.mdb", false}};
    // (Not index-properties.mdb: libmdb reads no keys for several of its
    // indexes, which mdb-schema shows empty; the expected indexes above
    // follow the tables' names and mdb-schema where it reads them.)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = testsupport::fixture(c.file);
        auto reader = reader::openReader(path);
        MdbHandle* mdb = mdb_open(path.c_str(), MDB_NOFLAGS);
        ASSERT_NE(mdb, nullptr);
        std::size_t compared = 0;
        for (const CatalogEntry& entry : reader->catalog()) {
            if (entry.type != 1 || (entry.flags & 0x80000002u) != 0) continue;
            SCOPED_TRACE(utf8(entry.name));
            const TableInfo info = reader->table(entry);
            MdbTableDef* table = mdb_read_table_by_name(mdb, const_cast<char*>(utf8(entry.name).c_str()), MDB_TABLE);
            ASSERT_NE(table, nullptr);
            mdb_read_columns(table);
            mdb_read_indices(table);
            ASSERT_EQ(table->num_idxs, info.indexes.size());
            for (unsigned i = 0; i < table->num_idxs; ++i) {
                const auto* theirs = static_cast<const MdbIndex*>(g_ptr_array_index(table->indices, i));
                const Index& ours = info.indexes[i];
                EXPECT_EQ(theirs->name, utf8(ours.name));
                EXPECT_EQ(theirs->index_type == 1, ours.primary);
                EXPECT_EQ(theirs->index_type == 2, ours.foreign);
                ++compared;
                // libmdb gives a relationship's own index no keys.
                if (theirs->index_type == 2) continue;
                ASSERT_EQ(theirs->num_keys, ours.columns.size()) << theirs->name;
                for (unsigned k = 0; k < theirs->num_keys; ++k) {
                    const auto* column =
                        static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, theirs->key_col_num[k] - 1));
                    EXPECT_EQ(column->name, utf8(info.columns.at(ours.columns[k].column).name));
                    EXPECT_EQ(theirs->key_col_order[k] == MDB_DESC, ours.columns[k].descending);
                }
                if (c.flags) {
                    EXPECT_EQ((theirs->flags & MDB_IDX_UNIQUE) != 0, ours.unique);
                    EXPECT_EQ((theirs->flags & MDB_IDX_IGNORENULLS) != 0, ours.ignoreNulls);
                    EXPECT_EQ((theirs->flags & MDB_IDX_REQUIRED) != 0, ours.required);
                }
            }
            mdb_free_tabledef(table);
        }
        mdb_close(mdb);
        EXPECT_GT(compared, 0u);
    }
}

}  // namespace
