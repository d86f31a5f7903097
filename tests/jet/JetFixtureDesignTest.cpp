// The design of real Access files through the engine's DAO objects, read by
// the reader in this process: the indexes of jet3-indexes.mdb,
// compound-index.mdb and index-properties.mdb (their key columns and
// directions as mdb-schema --indexes shows them), properties of the
// catalogue's lists (as mdb-prop lists them), the relations of
// jet3-indexes.mdb and the saved queries of jet3-queries.mdb with their
// whole statements.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "EngineTestSupport.h"
#include "Jet3Queries.h"
#include "platform/text/CodePage.h"
#include "reader/MdbReader.h"
#include "readerclient/ReaderChoice.h"
#include "support/TestSupport.h"

namespace {

using namespace jettest;
using jettest::jet3Queries;
using jettest::Jet3Query;
using platform::OleArgs;
using platform::oleGet;
using platform::Variant;

std::string utf8(const Variant& v) {
    std::string out;
    platform::wideToUtf8(v.bstr, out);
    return out;
}

std::unique_ptr<readerlink::Reader> inProcess(const std::string& path, std::u16string_view password) {
    return reader::openReader(path, password);
}

class JetFixtureDesignTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        readerclient::setReaderOpener(inProcess);
    }
    void TearDown() override {
        readerclient::setReaderOpener(nullptr);
        EngineTest::TearDown();
    }
};

struct IndexCase {
    const char* fixture;
    const char* table;
    const char* index;
    bool primary, unique, ignoreNulls, required, foreign;
    const char* fields;  // each "name/attributes", in key order
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.fixture << " " << c.table << "." << c.index; }

class JetFixtureIndexTest : public JetFixtureDesignTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(JetFixtureIndexTest, GivesTheIndexAsTheFileHasIt) {
    SKIP_WITHOUT_FIXTURES();
    const IndexCase& c = GetParam();
    const Variant db = openDatabase(testsupport::fixture(c.fixture));
    const Variant index = oleGet(oleGet(db, "TableDefs", OleArgs().str(c.table)), "Indexes", OleArgs().str(c.index));
    EXPECT_EQ(utf8(oleGet(index, "Name")), c.index);
    EXPECT_EQ(oleGet(index, "Primary").boolVal != 0, c.primary);
    EXPECT_EQ(oleGet(index, "Unique").boolVal != 0, c.unique);
    EXPECT_EQ(oleGet(index, "IgnoreNulls").boolVal != 0, c.ignoreNulls);
    EXPECT_EQ(oleGet(index, "Required").boolVal != 0, c.required);
    EXPECT_EQ(oleGet(index, "Foreign").boolVal != 0, c.foreign);
    std::string fields;
    const Variant all = oleGet(index, "Fields");
    for (std::int32_t f = 0; f < oleGet(all, "Count").i4; ++f) {
        const Variant field = oleGet(all, "Item", OleArgs().int32(f));
        fields += (fields.empty() ? "" : " ") + utf8(oleGet(field, "Name")) + "/" +
                  std::to_string(oleGet(field, "Attributes").i4);
    }
    EXPECT_EQ(fields, c.fields);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, JetFixtureIndexTest,
    ::testing::Values(
        IndexCase{"jet3-indexes.mdb", "Table1", "PrimaryKey", true, true, false, true, false, "id/0"},
        IndexCase{"jet3-indexes.mdb", "Table1", "id", false, false, false, false, false, "id/0"},
        IndexCase{"jet3-indexes.mdb", "Table1", "Table2Table1", false, false, false, false, true, "otherfk1/0"},
        IndexCase{"jet3-indexes.mdb", "Table1", "Table3Table1", false, false, false, false, true, "otherfk2/0"},
        IndexCase{"jet3-indexes.mdb", "Table2", "PrimaryKey", true, true, false, true, false, "id/0"},
        IndexCase{"jet3-indexes.mdb", "Table3", "PrimaryKey", true, true, false, true, false, "id/0"},
        IndexCase{"compound-index.mdb", "Table1", "CD_AGENTE", false, false, false, false, false, "CD_AGENTE/1"},
        IndexCase{"index-properties.mdb", "TableIgnoreNulls1", "DataIndex", false, false, true, false, false, "data/0"},
        IndexCase{"index-properties.mdb", "TableIgnoreNulls1", "PrimaryKey", true, true, false, true, false, "row/0"},
        IndexCase{"index-properties.mdb", "TableIgnoreNulls2", "DataIndex", false, false, true, false, false,
                  "data1/0 data2/0"},
        IndexCase{"index-properties.mdb", "TableIgnoreNulls2_temp", "DataIndex", false, false, true, false, false,
                  "data1/0 data2/0"},
        IndexCase{"index-properties.mdb", "TableUnique1_temp", "DataIndex", false, true, false, false, false, "data/0"},
        IndexCase{"index-properties.mdb", "TableUnique2_temp", "DataIndex", false, true, false, false, false,
                  "data1/0 data2/0"},
        IndexCase{"index-properties.mdb", "TableUnique2_temp", "PrimaryKey", true, true, false, true, false, "row/0"}));

// Properties of the catalogue's lists, as mdb-prop lists them.
struct PropertyCase {
    const char* fixture;
    const char* table;
    const char* field;  // nullptr: the table's own
    const char* property;
    const char* value;  // as describe() gives it
    std::int16_t type;
};

void PrintTo(const PropertyCase& c, std::ostream* os) {
    *os << c.fixture << " " << c.table << "." << (c.field ? c.field : "") << " " << c.property;
}

class JetFixturePropertyTest : public JetFixtureDesignTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(JetFixturePropertyTest, GivesThePropertyOfTheList) {
    SKIP_WITHOUT_FIXTURES();
    const PropertyCase& c = GetParam();
    const Variant db = openDatabase(testsupport::fixture(c.fixture));
    Variant owner = oleGet(db, "TableDefs", OleArgs().str(c.table));
    if (c.field != nullptr) owner = oleGet(owner, "Fields", OleArgs().str(c.field));
    const Variant property = oleGet(oleGet(owner, "Properties"), "Item", OleArgs().str(c.property));
    EXPECT_EQ(describe(oleGet(property, "Value")), c.value);
    EXPECT_EQ(oleGet(property, "Type").i2, c.type);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, JetFixturePropertyTest,
    ::testing::Values(PropertyCase{"types.mdb", "Table1", "A", "AllowZeroLength", "Bool False", 1},
                      PropertyCase{"types.mdb", "Table1", "A", "UnicodeCompression", "Bool True", 1},
                      PropertyCase{"types.mdb", "Table1", "A", "ColumnWidth", "I2 -1", 3},
                      PropertyCase{"types.mdb", "Table1", "C", "DecimalPlaces", "UI1 255", 2},
                      PropertyCase{"types.mdb", "Table1", "C", "DefaultValue", "Str 0", 10},
                      PropertyCase{"types.mdb", "Table1", "A", "IMESentenceMode", "UI1 3", 2},
                      PropertyCase{"types.mdb", "Table1", nullptr, "DefaultView", "UI1 2", 2},
                      PropertyCase{"types.mdb", "Table1", "H", "Format", "Str $#,##0.00;($#,##0.00)", 10},
                      PropertyCase{"types.mdb", "Table1", "I", "Format", "Str Yes/No", 10},
                      PropertyCase{"types.mdb", "Table1", nullptr, "OrderByOn", "Bool False", 1},
                      PropertyCase{"jet3-indexes.mdb", "Table1", "id", "DefaultValue", "Str 0", 10},
                      PropertyCase{"jet3-indexes.mdb", "Table1", "id", "DisplayControl", "I2 109", 3}));

TEST_F(JetFixtureDesignTest, FieldMembersComeFromTheList) {
    SKIP_WITHOUT_FIXTURES();
    const Variant db = openDatabase(testsupport::fixture("types.mdb"));
    const Variant table = oleGet(db, "TableDefs", OleArgs().str("Table1"));
    EXPECT_EQ(utf8(oleGet(oleGet(table, "Fields", OleArgs().str("C")), "DefaultValue")), "0");
    EXPECT_EQ(utf8(oleGet(oleGet(table, "Fields", OleArgs().str("A")), "DefaultValue")), "");
    EXPECT_EQ(describe(oleGet(oleGet(table, "Fields", OleArgs().str("A")), "AllowZeroLength")), "Bool False");
    // An AutoNumber that counts up, and a Replication ID that the engine
    // makes (its default, as mdb-prop lists it, GenGUID()).
    const Variant counted = oleGet(oleGet(db, "TableDefs", OleArgs().str("Table3")), "Fields", OleArgs().str("a"));
    EXPECT_EQ(oleGet(counted, "Attributes").i4, 1 | 16);
    const Variant made = oleGet(oleGet(db, "TableDefs", OleArgs().str("Table4")), "Fields", OleArgs().str("data"));
    EXPECT_EQ(oleGet(made, "Attributes").i4, 1);
    EXPECT_EQ(utf8(oleGet(made, "DefaultValue")), "GenGUID()");
    EXPECT_EQ(messageOf([&] {
                  oleGet(oleGet(oleGet(table, "Fields", OleArgs().str("A")), "Properties"), "Item",
                         OleArgs().str("Caption"));
              }),
              platform::wideToAnsi(u"プロパティが見つかりません。"));
}

TEST_F(JetFixtureDesignTest, TheSavedQueriesOfJet3QueriesComeWhole) {
    SKIP_WITHOUT_FIXTURES();
    const Variant db = openDatabase(testsupport::fixture("jet3-queries.mdb"));
    const std::vector<Jet3Query>& expected = jet3Queries();
    ASSERT_EQ(oleGet(oleGet(db, "QueryDefs"), "Count").i4, static_cast<std::int32_t>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Jet3Query& want = expected[i];
        SCOPED_TRACE(want.name);
        const Variant query = oleGet(db, "QueryDefs", OleArgs().int32(static_cast<std::int32_t>(i)));
        EXPECT_EQ(utf8(oleGet(query, "Name")), want.name);
        EXPECT_EQ(oleGet(query, "Type").i2, want.type);
        std::string sql, connect;
        platform::wideToUtf8(want.sql, sql);
        platform::wideToUtf8(want.connect, connect);
        EXPECT_EQ(utf8(oleGet(query, "SQL")), sql);
        EXPECT_EQ(utf8(oleGet(query, "Connect")), connect);
        EXPECT_EQ(utf8(oleGet(query, "DesignDamage")), "");
    }
    const Variant parameters = oleGet(oleGet(db, "QueryDefs", OleArgs().str("UpdateQuery")), "Parameters");
    ASSERT_EQ(oleGet(parameters, "Count").i4, 1);
    EXPECT_EQ(utf8(oleGet(oleGet(parameters, "Item", OleArgs().int32(0)), "Name")), "User Name");
    EXPECT_EQ(oleGet(oleGet(parameters, "Item", OleArgs().int32(0)), "Type").i2, 10);  // dbText
    EXPECT_EQ(oleGet(oleGet(oleGet(db, "QueryDefs", OleArgs().str("SelectQuery")), "Parameters"), "Count").i4, 0);
    EXPECT_EQ(utf8(oleGet(db, "DesignDamage")), "");
}

// What mdb-queries prints of a query (a SELECT of its column expressions,
// FROM, WHERE and ORDER BY, without joins, aliases or the kind's own
// words), empty when the tool is not there.
std::string mdbQueries(const std::string& file, const std::string& query) {
    const std::string command = "mdb-queries '" + file + "' '" + query + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// mdb-queries, another reader of the same rows, as a partial check: each
// column expression it lists, its WHERE and its ORDER BY are in the
// statement the engine gives.
TEST_F(JetFixtureDesignTest, TheStatementsHoldWhatMdbQueriesReads) {
    SKIP_WITHOUT_FIXTURES();
    const std::string file = testsupport::fixture("jet3-queries.mdb");
    if (mdbQueries(file, "SelectQuery").empty()) GTEST_SKIP() << "mdb-queries is not installed";
    const Variant db = openDatabase(file);
    std::size_t checked = 0;
    for (const Jet3Query& query : jet3Queries()) {
        SCOPED_TRACE(query.name);
        const std::string theirs = mdbQueries(file, query.name);
        const std::string ours = utf8(oleGet(oleGet(db, "QueryDefs", OleArgs().str(query.name)), "SQL"));
        const std::size_t from = theirs.find(" FROM");
        ASSERT_EQ(theirs.rfind("SELECT ", 0), 0u) << theirs;
        ASSERT_NE(from, std::string::npos) << theirs;
        std::string columns = theirs.substr(7, from - 7);
        if (columns.rfind("DISTINCT ", 0) == 0) columns.erase(0, 9);
        for (std::size_t at = 0; at < columns.size();) {
            const std::size_t comma = std::min(columns.find(',', at), columns.size());
            const std::string column = columns.substr(at, comma - at);
            if (!column.empty() && column != " ") {
                EXPECT_NE(ours.find(column), std::string::npos) << column;
                ++checked;
            }
            at = comma + 1;
        }
        for (const char* clause : {" WHERE ", " ORDER BY "}) {
            const std::size_t at = theirs.find(clause);
            if (at == std::string::npos) continue;
            std::string text = theirs.substr(at + 1);
            if (const std::size_t next = text.find(" ORDER BY ", 1); next != std::string::npos && clause[1] == 'W')
                text.erase(next);
            EXPECT_NE(ours.find(text), std::string::npos) << text;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20u);
}

// MSysRelationships of jet3-indexes.mdb, as mdb-export lists it.
TEST_F(JetFixtureDesignTest, TheRelationsOfJet3IndexesNameBothTables) {
    SKIP_WITHOUT_FIXTURES();
    const Variant db = openDatabase(testsupport::fixture("jet3-indexes.mdb"));
    struct {
        const char* name;
        const char* table;
        const char* foreignTable;
        std::int32_t attributes;
        const char* field;
        const char* foreignName;
    } const cases[] = {
        {"Table3Table1", "Table3", "Table1", 256, "id", "otherfk2"},
        {"Table2Table1", "Table2", "Table1", 4096, "id", "otherfk1"},
    };
    ASSERT_EQ(oleGet(oleGet(db, "Relations"), "Count").i4, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant relation = oleGet(db, "Relations", OleArgs().str(c.name));
        EXPECT_EQ(utf8(oleGet(relation, "Table")), c.table);
        EXPECT_EQ(utf8(oleGet(relation, "ForeignTable")), c.foreignTable);
        EXPECT_EQ(oleGet(relation, "Attributes").i4, c.attributes);
        const Variant fields = oleGet(relation, "Fields");
        ASSERT_EQ(oleGet(fields, "Count").i4, 1);
        EXPECT_EQ(utf8(oleGet(oleGet(fields, "Item", OleArgs().int32(0)), "Name")), c.field);
        EXPECT_EQ(utf8(oleGet(oleGet(fields, "Item", OleArgs().int32(0)), "ForeignName")), c.foreignName);
    }
    // A file without relationships has none.
    const Variant other = openDatabase(testsupport::fixture("jet3-queries.mdb"));
    EXPECT_EQ(oleGet(oleGet(other, "Relations"), "Count").i4, 0);
}

TEST_F(JetFixtureDesignTest, ATableWithoutIndexesHasNone) {
    SKIP_WITHOUT_FIXTURES();
    const Variant db = openDatabase(testsupport::fixture("jet3-queries.mdb"));
    EXPECT_EQ(oleGet(oleGet(oleGet(db, "TableDefs", OleArgs().str("Table1")), "Indexes"), "Count").i4, 0);
    EXPECT_EQ(messageOf([&] {
                  oleGet(oleGet(db, "TableDefs", OleArgs().str("Table1")), "Indexes", OleArgs().str("PrimaryKey"));
              }),
              platform::wideToAnsi(u"項目がこのコレクションにありません。"));
}

}  // namespace
