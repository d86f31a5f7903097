// The design as the engine's caller reads it (db/Design.h) through a
// session: columns with their properties and AutoNumber, indexes, the
// relationships with their flags told apart, and the saved queries (the
// engine's hidden ones left out), from a database built by hand; and the
// same from real files through the reader process.

#include <gtest/gtest.h>

#include <algorithm>

#include "db/Design.h"
#include "db/Session.h"
#include "jet/Engine.h"
#include "mkmdb/Database.h"
#include "mkmdb/Sample.h"
#include "platform/automation/Dispatch.h"
#include "support/DesignReader.h"
#include "support/TestSupport.h"

namespace {

using columnkind::ColumnKind;
using testsupport::boolProperty;
using testsupport::textProperty;

readerlink::Column column(std::u16string name, ColumnKind kind, std::uint16_t size = 0) {
    readerlink::Column c;
    c.name = std::move(name);
    c.kind = kind;
    c.size = size;
    return c;
}

readerlink::Relationship relationship(std::u16string name, std::uint32_t flags) {
    readerlink::Relationship r;
    r.name = std::move(name);
    r.table = u"Lines";
    r.referencedTable = u"Orders";
    r.columns = {{u"Order", u"ID"}};
    r.flags = flags;
    return r;
}

readerlink::SavedQuery savedQuery(std::u16string name, std::int16_t kindFlag, std::uint32_t catalogFlags) {
    readerlink::SavedQuery q;
    q.name = std::move(name);
    q.flags = catalogFlags;
    readerlink::QueryRow kind;
    kind.attribute = 1;
    kind.flag = kindFlag;
    kind.flagNull = false;
    readerlink::QueryRow table;
    table.attribute = 5;
    table.name1 = u"Orders";
    q.rows = {kind, table};
    return q;
}

testsupport::DesignReader linesDatabase() {
    readerlink::TableInfo lines;
    readerlink::Column id = column(u"ID", ColumnKind::Long, 4);
    id.autoIncrement = true;
    id.required = true;
    readerlink::Column row = column(u"Row", ColumnKind::ReplicationId, 16);
    row.autoReplicationId = true;
    readerlink::Column name = column(u"Name", ColumnKind::Text, 100);
    name.properties = {textProperty(u"DefaultValue", u"\"?\""), textProperty(u"Description", u"品名"),
                       textProperty(u"Format", u"@"), boolProperty(u"AllowZeroLength", false)};
    readerlink::Column note = column(u"Note", ColumnKind::Memo);
    note.properties = {boolProperty(u"AllowZeroLength", true), textProperty(u"Caption", u"備考"),
                       textProperty(u"InputMask", u""), textProperty(u"ValidationRule", u"Len([Note])<100"),
                       textProperty(u"ValidationText", u"短く")};
    readerlink::Column when = column(u"When", ColumnKind::DateTime, 8);
    when.properties = {textProperty(u"DefaultValue", u"Date()")};
    readerlink::Column price = column(u"Price", ColumnKind::Decimal, 17);
    price.precision = 12;
    price.scale = 2;
    lines.columns = {id, row, name, note, when, price};
    readerlink::Index key;
    key.name = u"PrimaryKey";
    key.columns = {{0, false}};
    key.primary = key.unique = key.required = true;
    readerlink::Index byWhen;
    byWhen.name = u"ByWhen";
    byWhen.columns = {{4, true}, {2, false}};
    byWhen.ignoreNulls = true;
    lines.indexes = {key, byWhen};
    lines.properties = {textProperty(u"Description", u"明細"), textProperty(u"ValidationRule", u"[Price]>=0")};
    lines.designDamage = "a property list cut short";

    readerlink::DatabaseDesign design;
    design.relationships = {relationship(u"Enforced", 0), relationship(u"Loose", 0x2), relationship(u"OneToOne", 0x1),
                            relationship(u"Cascades", 0x1100), relationship(u"SetNull", 0x2000)};
    design.queries = {savedQuery(u"Pick", 1, 0),   savedQuery(u"~sq_fForm", 1, 0), savedQuery(u"Gone", 5, 32),
                      savedQuery(u"Both", 9, 128), savedQuery(u"Grid", 6, 16),     savedQuery(u"Make", 2, 80),
                      savedQuery(u"Add", 3, 64),   savedQuery(u"Change", 4, 48),   savedQuery(u"Raw", 8, 112),
                      savedQuery(u"Define", 7, 96)};
    return testsupport::DesignReader({{u"Lines", lines}}, design);
}

class DesignTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::coInitialize();
        jet::registerEngine();
    }
};

TEST_F(DesignTest, ColumnsKeepTheirPropertiesAndAutoNumbers) {
    const auto reader = linesDatabase();
    db::Session session("hand-built.mdb", {});
    const db::TableDesign table = session.design(session.find("Lines"));
    EXPECT_EQ(table.name, u"Lines");
    EXPECT_EQ(table.description, u"明細");
    EXPECT_EQ(table.validationRule, u"[Price]>=0");
    EXPECT_EQ(table.validationText, std::nullopt);
    EXPECT_EQ(table.damage, "a property list cut short");
    EXPECT_EQ(session.designDamage(), "");
    ASSERT_EQ(table.columns.size(), 6u);
    using db::AutoNumber;
    using Text = std::optional<std::u16string>;
    struct Case {
        db::FieldType type;
        bool required, allowZeroLength;
        AutoNumber autoNumber;
        Text defaultValue, validationRule, validationText, description, caption, format, inputMask;
    };
    const Case cases[] = {
        {ColumnKind::Long, true, true, AutoNumber::Increment, {}, {}, {}, {}, {}, {}, {}},
        {ColumnKind::ReplicationId, false, true, AutoNumber::ReplicationId, {}, {}, {}, {}, {}, {}, {}},
        {ColumnKind::Text, false, false, AutoNumber::None, u"\"?\"", {}, {}, u"品名", {}, u"@", {}},
        {ColumnKind::Memo, false, true, AutoNumber::None, {}, u"Len([Note])<100", u"短く", {}, u"備考", {}, {}},
        {ColumnKind::DateTime, false, true, AutoNumber::None, u"Date()", {}, {}, {}, {}, {}, {}},
        {ColumnKind::Decimal, false, true, AutoNumber::None, {}, {}, {}, {}, {}, {}, {}},
    };
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const db::ColumnDesign& c = table.columns[i];
        const Case& want = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.type, want.type);
        EXPECT_EQ(c.required, want.required);
        EXPECT_EQ(c.allowZeroLength, want.allowZeroLength);
        EXPECT_EQ(c.autoNumber, want.autoNumber);
        EXPECT_EQ(c.defaultValue, want.defaultValue);
        EXPECT_EQ(c.validationRule, want.validationRule);
        EXPECT_EQ(c.validationText, want.validationText);
        EXPECT_EQ(c.description, want.description);
        EXPECT_EQ(c.caption, want.caption);
        EXPECT_EQ(c.format, want.format);
        EXPECT_EQ(c.inputMask, want.inputMask);
    }
    EXPECT_EQ(table.columns[2].size, 50);
    EXPECT_EQ(table.columns[5].precision, 12);
    EXPECT_EQ(table.columns[5].scale, 2);
}

TEST_F(DesignTest, IndexesKeepTheirColumnsInKeyOrder) {
    const auto reader = linesDatabase();
    db::Session session("hand-built.mdb", {});
    const db::TableDesign table = session.design(session.find("Lines"));
    ASSERT_EQ(table.indexes.size(), 2u);
    const db::IndexDesign& key = table.indexes[0];
    EXPECT_EQ(key.name, u"PrimaryKey");
    EXPECT_TRUE(key.primary && key.unique && key.required);
    EXPECT_FALSE(key.ignoreNulls || key.foreign);
    ASSERT_EQ(key.columns.size(), 1u);
    EXPECT_EQ(key.columns[0].name, u"ID");
    const db::IndexDesign& byWhen = table.indexes[1];
    EXPECT_TRUE(byWhen.ignoreNulls);
    EXPECT_FALSE(byWhen.primary || byWhen.unique || byWhen.required || byWhen.foreign);
    ASSERT_EQ(byWhen.columns.size(), 2u);
    EXPECT_EQ(byWhen.columns[0].name, u"When");
    EXPECT_TRUE(byWhen.columns[0].descending);
    EXPECT_EQ(byWhen.columns[1].name, u"Name");
    EXPECT_FALSE(byWhen.columns[1].descending);
}

TEST_F(DesignTest, RelationsTellTheirFlagsApart) {
    const auto reader = linesDatabase();
    db::Session session("hand-built.mdb", {});
    const std::vector<db::RelationDesign> relations = session.relations();
    struct Case {
        const char16_t* name;
        bool enforced, unique, cascadeUpdates, cascadeDeletes, cascadeSetNull;
        std::int32_t attributes;
    };
    const Case cases[] = {
        {u"Enforced", true, false, false, false, false, 0},    {u"Loose", false, false, false, false, false, 2},
        {u"OneToOne", true, true, false, false, false, 1},     {u"Cascades", true, false, true, true, false, 0x1100},
        {u"SetNull", true, false, false, false, true, 0x2000},
    };
    ASSERT_EQ(relations.size(), std::size(cases));
    for (std::size_t i = 0; i < relations.size(); ++i) {
        const db::RelationDesign& r = relations[i];
        const Case& want = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r.name, want.name);
        EXPECT_EQ(r.table, u"Orders");
        EXPECT_EQ(r.foreignTable, u"Lines");
        ASSERT_EQ(r.columns.size(), 1u);
        EXPECT_EQ(r.columns[0].name, u"ID");
        EXPECT_EQ(r.columns[0].foreignName, u"Order");
        EXPECT_EQ(r.enforced, want.enforced);
        EXPECT_EQ(r.unique, want.unique);
        EXPECT_EQ(r.cascadeUpdates, want.cascadeUpdates);
        EXPECT_EQ(r.cascadeDeletes, want.cascadeDeletes);
        EXPECT_EQ(r.cascadeSetNull, want.cascadeSetNull);
        EXPECT_EQ(r.attributes, want.attributes);
    }
}

TEST_F(DesignTest, QueriesComeWithTheirKindsAndTheHiddenOnesLeftOut) {
    const auto reader = linesDatabase();
    db::Session session("hand-built.mdb", {});
    const std::vector<db::QueryDesign> queries = session.queries();
    std::vector<std::pair<std::u16string, std::string>> kinds;
    for (const db::QueryDesign& q : queries) kinds.emplace_back(q.name, db::queryKindName(q.kind));
    EXPECT_EQ(kinds, (std::vector<std::pair<std::u16string, std::string>>{{u"Pick", "select"},
                                                                          {u"Gone", "delete"},
                                                                          {u"Both", "union"},
                                                                          {u"Grid", "crosstab"},
                                                                          {u"Make", "make-table"},
                                                                          {u"Add", "append"},
                                                                          {u"Change", "update"},
                                                                          {u"Raw", "pass-through"},
                                                                          {u"Define", "data-definition"}}));
    ASSERT_FALSE(queries.empty());
    EXPECT_EQ(queries[0].sql, u"SELECT *\r\nFROM Orders;");
    EXPECT_EQ(queries[0].damage, "");
    // A union whose one table row holds no part text: marked.
    EXPECT_EQ(queries[2].damage, "a part of a union without its text; a union without parts");
}

// Real files, read by the reader process: what comes over its protocol is
// what the engine reads in-process (tests/jet's fixture tests).
TEST_F(DesignTest, RealFilesGiveTheirDesignThroughTheReaderProcess) {
    SKIP_WITHOUT_FIXTURES();
    {
        db::Session session(testsupport::fixture("jet3-indexes.mdb"), {});
        const db::TableDesign table = session.design(session.find("Table1"));
        std::vector<std::u16string> indexes;
        for (const db::IndexDesign& index : table.indexes) indexes.push_back(index.name);
        EXPECT_NE(std::find(indexes.begin(), indexes.end(), u"PrimaryKey"), indexes.end());
        const auto key = std::find_if(table.indexes.begin(), table.indexes.end(),
                                      [](const db::IndexDesign& index) { return index.primary; });
        ASSERT_NE(key, table.indexes.end());
        ASSERT_EQ(key->columns.size(), 1u);
        EXPECT_EQ(key->columns[0].name, u"id");
        EXPECT_EQ(table.columns[0].defaultValue, u"0");
        const std::vector<db::RelationDesign> relations = session.relations();
        ASSERT_EQ(relations.size(), 2u);
        EXPECT_EQ(relations[0].name, u"Table3Table1");
        EXPECT_EQ(relations[0].table, u"Table3");
        EXPECT_EQ(relations[0].foreignTable, u"Table1");
        EXPECT_TRUE(relations[0].enforced && relations[0].cascadeUpdates);
        EXPECT_FALSE(relations[0].cascadeDeletes || relations[0].unique || relations[0].cascadeSetNull);
        EXPECT_TRUE(relations[1].enforced && relations[1].cascadeDeletes);
        EXPECT_FALSE(relations[1].cascadeUpdates);
        EXPECT_EQ(session.designDamage(), "");
    }
    {
        db::Session session(testsupport::fixture("types.mdb"), {});
        const db::TableDesign table1 = session.design(session.find("Table1"));
        EXPECT_EQ(table1.columns[7].name, u"H");
        EXPECT_EQ(table1.columns[7].format, u"$#,##0.00;($#,##0.00)");
        EXPECT_EQ(table1.columns[7].defaultValue, u"0");
        EXPECT_EQ(table1.columns[0].allowZeroLength, false);
        EXPECT_EQ(session.design(session.find("Table3")).columns[0].autoNumber, db::AutoNumber::Increment);
        const db::TableDesign table4 = session.design(session.find("Table4"));
        EXPECT_EQ(table4.columns[1].autoNumber, db::AutoNumber::ReplicationId);
        EXPECT_EQ(table4.columns[1].defaultValue, std::nullopt);
        EXPECT_EQ(table4.columns[0].autoNumber, db::AutoNumber::None);
    }
    {
        db::Session session(testsupport::fixture("jet3-queries.mdb"), {});
        const std::vector<db::QueryDesign> queries = session.queries();
        std::vector<std::pair<std::u16string, std::string>> kinds;
        for (const db::QueryDesign& q : queries) kinds.emplace_back(q.name, db::queryKindName(q.kind));
        EXPECT_EQ(kinds,
                  (std::vector<std::pair<std::u16string, std::string>>{{u"AppendQuery", "append"},
                                                                       {u"CrosstabQuery", "crosstab"},
                                                                       {u"DataDefinitionQuery", "data-definition"},
                                                                       {u"DeleteQuery", "delete"},
                                                                       {u"MakeTableQuery", "make-table"},
                                                                       {u"PassthroughQuery", "pass-through"},
                                                                       {u"SelectQuery", "select"},
                                                                       {u"UnionQuery", "union"},
                                                                       {u"UpdateQuery", "update"}}));
        ASSERT_EQ(queries.size(), 9u);
        EXPECT_EQ(queries[3].sql,
                  u"DELETE Table1.col1, Table1.col2, Table1.col3\r\nFROM Table1\r\nWHERE (((Table1.col1)>\"blah\"));");
        ASSERT_EQ(queries[8].parameters.size(), 1u);
        EXPECT_EQ(queries[8].parameters[0].name, u"User Name");
        EXPECT_EQ(queries[8].parameters[0].type, ColumnKind::Text);
        for (const db::QueryDesign& q : queries) EXPECT_EQ(q.damage, "") << std::string(q.name.begin(), q.name.end());
    }
}

// A Jet 4 file with the whole design, written by mkmdb (its small shop),
// read through the reader process: every part of the design as the db layer
// gives it to the outputs.
TEST_F(DesignTest, AWrittenShopGivesItsWholeDesign) {
    testsupport::TempDir dir;
    const std::string file = dir.file("shop.mdb");
    mkmdb::write(file, mkmdb::sample::designDatabase());
    db::Session session(file, {});

    const db::TableDesign customers = session.design(session.find("Customers"));
    EXPECT_EQ(customers.description, u"Who buys");
    ASSERT_EQ(customers.columns.size(), 4u);
    EXPECT_EQ(customers.columns[0].autoNumber, db::AutoNumber::Increment);
    EXPECT_TRUE(customers.columns[1].required);
    EXPECT_FALSE(customers.columns[1].allowZeroLength);
    EXPECT_EQ(customers.columns[1].description, u"The customer's full name");
    EXPECT_EQ(customers.columns[2].defaultValue, u"\"Oslo\"");
    EXPECT_EQ(customers.columns[2].caption, u"Town");
    EXPECT_EQ(customers.columns[3].autoNumber, db::AutoNumber::ReplicationId);
    ASSERT_EQ(customers.indexes.size(), 2u);
    EXPECT_TRUE(customers.indexes[0].primary);
    ASSERT_EQ(customers.indexes[1].columns.size(), 2u);
    EXPECT_EQ(customers.indexes[1].columns[0].name, u"City");
    EXPECT_FALSE(customers.indexes[1].columns[0].descending);
    EXPECT_EQ(customers.indexes[1].columns[1].name, u"Name");
    EXPECT_TRUE(customers.indexes[1].columns[1].descending);

    const db::TableDesign orders = session.design(session.find("Orders"));
    EXPECT_EQ(orders.validationRule, u"[Total]<1000000");
    ASSERT_EQ(orders.columns.size(), 4u);
    EXPECT_EQ(orders.columns[2].defaultValue, u"Date()");
    EXPECT_EQ(orders.columns[3].validationRule, u">=0");
    EXPECT_EQ(orders.columns[3].validationText, u"A total is never negative");
    EXPECT_EQ(orders.columns[3].format, u"Currency");
    ASSERT_EQ(orders.indexes.size(), 2u);
    EXPECT_EQ(orders.indexes[1].name, u"CustomersOrders");
    EXPECT_TRUE(orders.indexes[1].foreign);

    const db::TableDesign lines = session.design(session.find("Lines"));
    ASSERT_EQ(lines.indexes.size(), 2u);
    EXPECT_EQ(lines.indexes[0].columns.size(), 2u);
    EXPECT_TRUE(lines.indexes[1].ignoreNulls);

    const std::vector<db::RelationDesign> relations = session.relations();
    ASSERT_EQ(relations.size(), 2u);
    EXPECT_EQ(relations[0].table, u"Customers");
    EXPECT_EQ(relations[0].foreignTable, u"Orders");
    EXPECT_TRUE(relations[0].enforced && relations[0].cascadeUpdates && relations[0].cascadeDeletes);
    EXPECT_FALSE(relations[1].enforced);

    const std::vector<db::QueryDesign> queries = session.queries();
    const std::pair<const char16_t*, const char16_t*> statements[] = {
        {u"BigOrders",
         u"SELECT [Customers].[Name] AS Customer, [Orders].[Total]\r\n"
         u"FROM Customers INNER JOIN Orders ON [Customers].[Id]=[Orders].[CustomerId]\r\n"
         u"WHERE [Orders].[Total]>100\r\n"
         u"ORDER BY [Orders].[Total] DESC;"},
        {u"OrdersByCity",
         u"TRANSFORM Count([Orders].[OrderId]) AS CountOfOrderId\r\n"
         u"SELECT [Customers].[City]\r\n"
         u"FROM Customers INNER JOIN Orders ON [Customers].[Id]=[Orders].[CustomerId]\r\n"
         u"GROUP BY [Customers].[City]\r\n"
         u"PIVOT Year([Orders].[Placed]);"},
        {u"DropEmptyLines", u"DELETE [Lines].*\r\nFROM Lines\r\nWHERE [Lines].[Quantity]=0;"},
        {u"RaiseTotals",
         u"PARAMETERS [Percent] Text ( 255 );\r\n"
         u"UPDATE Orders SET [Orders].[Total] = [Orders].[Total]*(1+[Percent]/100)\r\n"
         u"WHERE [Orders].[Total]>0;"},
        {u"CopyCustomers",
         u"INSERT INTO Customers ( Name, City )\r\nSELECT [Old].[Name], [Old].[City]\r\nFROM Customers AS Old;"},
        {u"SaveOrders", u"SELECT [Orders].* INTO OrdersCopy\r\nFROM Orders;"},
        {u"MakeNotes", u"CREATE TABLE Notes (Id COUNTER PRIMARY KEY, Body MEMO);"},
        {u"ServerTime", u"SELECT CURRENT_TIMESTAMP"},
        {u"AllNames", u"SELECT [Name] FROM [Customers]\r\nUNION ALL\r\nSELECT [Item] FROM [Lines];"},
    };
    ASSERT_EQ(queries.size(), std::size(statements));
    for (const auto& [name, sql] : statements) {
        const auto query =
            std::find_if(queries.begin(), queries.end(), [&](const db::QueryDesign& q) { return q.name == name; });
        ASSERT_NE(query, queries.end()) << std::string(name, name + std::char_traits<char16_t>::length(name));
        EXPECT_EQ(query->sql, sql);
        EXPECT_EQ(query->damage, "");
    }
    EXPECT_EQ(session.designDamage(), "");
}

}  // namespace
