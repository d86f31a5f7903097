// Table definitions: which catalogue objects are tables, their order and
// Attributes, and finding them by position and by name.

#include <gtest/gtest.h>

#include <cctype>

#include "EngineTestSupport.h"
#include "WrittenDatabases.h"
#include "support/TestSupport.h"

namespace {

using namespace jettest;
using platform::OleArgs;
using platform::Variant;
using TableList = std::vector<std::pair<std::string, std::uint32_t>>;

// Either of these bits marks a table as not the user's. The listing test masks with both at once,
// 0x80000002.
constexpr std::uint32_t kSystem = 0x80000000;
constexpr std::uint32_t kHiddenSystem = 0x00000002;

// The tables every Access 2000 file has, in the engine's order.
TableList withBaseTables(TableList extra) {
    // The order ignores case: MSysAccessObjects precedes MSysACEs because c sorts before e,
    // whereas a plain byte comparison would put the capital C first. The extra tables go on the
    // end unsorted, so this helper suits only names that sort after MSysRelationships; other lists
    // are spelled out in full.
    TableList all = {{"MSysAccessObjects", kHiddenSystem},
                     {"MSysACEs", kSystem},
                     {"MSysObjects", kSystem},
                     {"MSysQueries", kSystem},
                     {"MSysRelationships", kSystem}};
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
}

struct CatalogCase {
    const char* fixture;
    TableList tables;              // TableDefs in order, with Attributes
    std::vector<std::string> user;  // the user tables the fixture's README lists
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CatalogCase. Failures then name the fixture file.
void PrintTo(const CatalogCase& c, std::ostream* os) { *os << c.fixture; }

class JetCatalogTest : public EngineTest, public ::testing::WithParamInterface<CatalogCase> {};

TEST_P(JetCatalogTest, ListsTheTablesByNameWithTheirAttributes) {
    SKIP_WITHOUT_FIXTURES();
    const CatalogCase& c = GetParam();
    Variant db = openDatabase(testsupport::fixture(c.fixture));
    const TableList tables = tableDefs(db);
    // Compares whole lists, so a wrong order or attribute fails just as a missing table does.
    EXPECT_EQ(tables, c.tables);
    std::vector<std::string> user;
    // Keeps the tables with neither system bit set, in catalogue order. 0x0A contains the bit 0x02
    // and drops out; 0 stays.
    for (const auto& [name, attributes] : tables)
        if ((attributes & 0x80000002u) == 0) user.push_back(name);
    EXPECT_EQ(user, c.user);
}

// A block that sorts between MSysACEs and MSysObjects. Within it MSysNavPaneGroupToObjects follows
// MSysNavPaneGroups, which again holds only when case is ignored.
const TableList kNavigationTables = {{"MSysNameMap", 0x0A},
                                     {"MSysNavPaneGroupCategories", 0x0A},
                                     {"MSysNavPaneGroups", 0x0A},
                                     {"MSysNavPaneGroupToObjects", 0x0A},
                                     {"MSysNavPaneObjectIDs", 0x0A}};

INSTANTIATE_TEST_SUITE_P(
    Fixtures, JetCatalogTest,
    ::testing::Values(
        CatalogCase{"types.mdb",
                    withBaseTables({{"Table1", 0}, {"Table2", 0}, {"Table3", 0}, {"Table4", 0}}),
                    {"Table1", "Table2", "Table3", "Table4"}},
        CatalogCase{"numeric.mdb",
                    {{"MSysAccessObjects", kHiddenSystem},
                     {"MSysAccessXML", kHiddenSystem},
                     {"MSysACEs", kSystem},
                     {"MSysObjects", kSystem},
                     {"MSysQueries", kSystem},
                     {"MSysRelationships", kSystem},
                     {"test", 0}},
                    {"test"}},
        CatalogCase{"empty.mdb", withBaseTables({}), {}},
        CatalogCase{"deleted-column.mdb", withBaseTables({{"Table1", 0}}), {"Table1"}},
        CatalogCase{"overflow-rows.mdb", withBaseTables({{"Table1", 0}}), {"Table1"}},
        CatalogCase{"fixed-text.mdb", withBaseTables({{"users", 0}}), {"users"}},
        CatalogCase{"unicode-compressed.mdb",
                    [] {
                        // The f_ name comes first because f sorts before m once case is ignored.
                        // Its attributes lack the 0x02 bit but have the top one, so it is still
                        // left out of the user tables.
                        TableList t = {{"f_B2444F72C17C49C3B2E92EED7C2E6EF3_Data", 0x800A0000},
                                       {"MSysAccessStorage", 0x0A},
                                       {"MSysACEs", kSystem}};
                        t.insert(t.end(), kNavigationTables.begin(), kNavigationTables.end());
                        t.insert(t.end(), {{"MSysObjects", kSystem},
                                           {"MSysQueries", kSystem},
                                           {"MSysRelationships", kSystem},
                                           {"Table", 0}});
                        return t;
                    }(),
                    {"Table"}},
        CatalogCase{"three-tables.mdb",
                    [] {
                        // The list is built in pieces because the navigation tables belong in the
                        // middle, where withBaseTables cannot put them.
                        TableList t = {{"MSysAccessObjects", kHiddenSystem}, {"MSysACEs", kSystem}};
                        t.insert(t.end(), kNavigationTables.begin(), kNavigationTables.end());
                        t.insert(t.end(), {{"MSysObjects", kSystem},
                                           {"MSysQueries", kSystem},
                                           {"MSysRelationships", kSystem},
                                           {"Table1", 0},
                                           {"Table2", 0},
                                           {"Table3", 0}});
                        return t;
                    }(),
                    {"Table1", "Table2", "Table3"}}),
    [](const ::testing::TestParamInfo<CatalogCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so
        // deleted-column.mdb becomes deleted_column_mdb. Two fixtures whose names differ only in
        // punctuation would collide here.
        std::string name = info.param.fixture;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

class JetTableDefsTest : public EngineTest {};

TEST_F(JetTableDefsTest, FindsTablesByPositionAndByNameWithoutRegardToCase) {
    testsupport::TempDir dir;
    // The file is written on the spot, so this test runs without the fixtures.
    writeDatabase(dir.file("small.mdb"));
    Variant db = openDatabase(dir.file("small.mdb"));
    Variant defs = platform::oleGet(db, "TableDefs");
    const std::int32_t count = platform::oleGet(defs, "Count").i4;
    // Has to stop the test on failure, since count - 1 is used as a position below.
    ASSERT_EQ(count, kSmallDatabaseTables);
    // The collection's Item and the database's indexed TableDefs agree.
    Variant last = platform::oleGet(defs, "Item", OleArgs().int32(count - 1));
    EXPECT_EQ(describe(platform::oleGet(last, "Name")), "Str Table3");
    EXPECT_EQ(describe(platform::oleGet(platform::oleGet(db, "TableDefs", OleArgs().int32(count - 1)), "Name")),
              "Str Table3");
    // The lookup ignores case, but Name must return the stored spelling, not the one asked for.
    Variant byName = platform::oleGet(db, "TableDefs", OleArgs().str("tABLE3"));
    EXPECT_EQ(describe(platform::oleGet(byName, "Name")), "Str Table3");
    // Checks the kind too: a user table's Attributes is an I4 holding 0, not Empty or Null.
    EXPECT_EQ(describe(platform::oleGet(byName, "Attributes")), "I4 0");
    EXPECT_EQ(fieldNames(db, "table1"), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G", "H", "I"}));
    // A field by position and by name.
    EXPECT_EQ(describe(platform::oleGet(platform::oleGet(byName, "Fields", OleArgs().str("DATA")), "Name")),
              "Str data");
    EXPECT_EQ(describe(platform::oleGet(platform::oleGet(platform::oleGet(byName, "Fields"), "Item",
                                                         OleArgs().int32(0)),
                                        "Name")),
              "Str id");
}

// Tables from which Access deleted columns (mkmdb writes no such table).
TEST_F(JetTableDefsTest, LeavesDeletedColumnsOut) {
    SKIP_WITHOUT_FIXTURES();
    Variant db = openDatabase(testsupport::fixture("deleted-column.mdb"));
    // fieldNames walks positions 0 to Fields.Count - 1, so a deleted column must be absent from
    // the count as well as from the positions.
    EXPECT_EQ(fieldNames(db, "Table1"), (std::vector<std::string>{"id", "id2", "data", "data2"}));
    db = openDatabase(testsupport::fixture("overflow-rows.mdb"));
    // The names pass from data1 straight to data3, which must therefore answer at position 1:
    // positions close up and leave no gap.
    EXPECT_EQ(fieldNames(db, "Table1"), (std::vector<std::string>{"data1", "data3", "data4", "data5", "data6",
                                                                  "data7", "data8", "data9", "data10"}));
}

}  // namespace
