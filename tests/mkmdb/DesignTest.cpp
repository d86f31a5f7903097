// The design mkmdb writes, read back by mdbtools and libmdb: column and
// table properties, AutoNumber columns, indexes, relationships and saved
// queries.

#include "MdbRead.h"
#include "RunTool.h"
#include "mkmdb/Database.h"
#include "mkmdb/Sample.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace mkmdb;
using mkmdbtest::haveTools;
using mkmdbtest::propertyBlocks;
using mkmdbtest::run;

namespace {

std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

// Every text and Yes/No property of a column, and the table's own, come back
// with their values; a column or table with none set has no block at all.
TEST(MkmdbDesign, PropertiesComeBackAsWrittenAndOnlyThoseSet) {
    if (!haveTools()) GTEST_SKIP() << "the mdbtools commands are not installed";
    Column name = Column::text(u"Name", 30);
    name.required = true;
    name.allowZeroLength = false;
    name.defaultValue = u"\"nobody\"";
    name.validationRule = u"Len([Name])>0";
    name.validationText = u"Give a name";
    name.description = u"Who it is";
    name.caption = u"Nom complet";
    name.format = u">";
    name.inputMask = u"LLL";
    Column note = Column::text(u"Note", 10);
    note.allowZeroLength = true;
    note.description = u"説明 ünïcode";
    Column plain = Column::of(u"Plain", Kind::Double);
    TableDescription people{u"People", {name, note, plain}};
    people.description = u"People we know";
    people.validationRule = u"[Name]<>[Note]";
    people.validationText = u"Name and note differ";
    TableDescription bare{u"Bare", {plain}};
    bare.description = u"Only the table says something";

    Database db;
    db.tables.push_back({people, {{u"Ann", u"x", 1.5}}});
    db.tables.push_back({bare, {}});
    db.tables.push_back({{u"Silent", {plain}}, {}});
    testsupport::TempDir dir;
    const std::string file = dir.file("props.mdb");
    write(file, db);

    const auto blocks = propertyBlocks(run("mdb-prop " + quoted(file) + " People"));
    const mkmdbtest::PropertyBlocks expected = {
        {"(none)",
         {{"Description", "People we know"},
          {"ValidationRule", "[Name]<>[Note]"},
          {"ValidationText", "Name and note differ"}}},
        {"Name",
         {{"Required", "yes"},
          {"AllowZeroLength", "no"},
          {"DefaultValue", "\"nobody\""},
          {"ValidationRule", "Len([Name])>0"},
          {"ValidationText", "Give a name"},
          {"Description", "Who it is"},
          {"Caption", "Nom complet"},
          {"Format", ">"},
          {"InputMask", "LLL"}}},
        {"Note", {{"AllowZeroLength", "yes"}, {"Description", "説明 ünïcode"}}},
    };
    EXPECT_EQ(blocks, expected);
    EXPECT_EQ(propertyBlocks(run("mdb-prop " + quoted(file) + " Bare")),
              (mkmdbtest::PropertyBlocks{{"(none)", {{"Description", "Only the table says something"}}}}));
    EXPECT_EQ(run("mdb-prop " + quoted(file) + " Silent"), "No properties.\n");
    // The records are read as before.
    EXPECT_EQ(run("mdb-export " + quoted(file) + " People"), "Name,Note,Plain\n\"Ann\",\"x\",1.5\n");
}

// An incrementing AutoNumber carries its flag and numbers the records given
// without a value after the highest number so far; a Replication ID made by
// the engine carries its flag and the default GenGUID().
TEST(MkmdbDesign, AutoNumberColumnsCarryTheirFlags) {
    if (!haveTools()) GTEST_SKIP() << "the mdbtools commands are not installed";
    Database db;
    db.tables.push_back({{u"Numbered", {Column::autoIncrement(u"Id"), Column::autoReplicationId(u"Guid"),
                                        Column::of(u"Plain", Kind::LongInteger), Column::text(u"Name", 10)}},
                         {{null, null, std::int64_t{7}, u"a"},
                          {std::int64_t{10}, Guid::parse("{00112233-4455-6677-8899-AABBCCDDEEFF}"), null, u"b"},
                          {null, null, null, u"c"},
                          {std::int64_t{4}, null, null, u"d"},
                          {null, null, null, u"e"}}});
    testsupport::TempDir dir;
    const std::string file = dir.file("auto.mdb");
    write(file, db);

    mdbread::Database read(file);
    ASSERT_TRUE(read.opened());
    const auto table = read.table("Numbered");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->columns.size(), 4u);
    const bool flags[4][2] = {{true, false}, {false, true}, {false, false}, {false, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(table->columns[i].name);
        EXPECT_EQ(table->columns[i].autoLong, flags[i][0]);
        EXPECT_EQ(table->columns[i].autoUuid, flags[i][1]);
    }
    // (mdb-export prints a GUID without its last hyphen.)
    EXPECT_EQ(run("mdb-export " + quoted(file) + " Numbered"),
              "Id,Guid,Plain,Name\n1,,7,\"a\"\n10,\"{00112233-4455-6677-8899AABBCCDDEEFF}\",,\"b\"\n11,,,\"c\"\n"
              "4,,,\"d\"\n12,,,\"e\"\n");
    EXPECT_EQ(propertyBlocks(run("mdb-prop " + quoted(file) + " Numbered")),
              (mkmdbtest::PropertyBlocks{{"Guid", {{"DefaultValue", "GenGUID()"}}}}));
    const std::string schema = run("mdb-schema " + quoted(file) + " postgres");
    EXPECT_NE(schema.find("\"id\"\t\t\tSERIAL"), std::string::npos) << schema;
    EXPECT_NE(schema.find("\"plain\"\t\t\tINTEGER"), std::string::npos) << schema;
}

TEST(MkmdbDesign, AutoNumberOfTheWrongKindIsRefused) {
    const struct {
        const char* what;
        Column column;
    } cases[] = {
        {"increment on Text", [] { Column c = Column::text(u"c", 5); c.autoNumber = AutoNumber::Increment; return c; }()},
        {"increment on Integer", [] { Column c = Column::of(u"c", Kind::Integer); c.autoNumber = AutoNumber::Increment; return c; }()},
        {"GUID on Long", [] { Column c = Column::of(u"c", Kind::LongInteger); c.autoNumber = AutoNumber::ReplicationId; return c; }()},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        db.tables.push_back({{u"T", {c.column}}, {}});
        EXPECT_THROW(write(dir.file("bad.mdb"), db), std::invalid_argument);
    }
    Database two;
    two.tables.push_back({{u"T", {Column::autoIncrement(u"a"), Column::autoIncrement(u"b")}}, {}});
    EXPECT_THROW(write(dir.file("two.mdb"), two), std::invalid_argument);
}

namespace {

// Customers: a primary key, an index of two columns (the second
// descending), a unique index that ignores nulls and a required one.
// Orders: a primary key, a plain index and a relationship's index over the
// same column.
Database customersAndOrders() {
    TableDescription customers{u"Customers",
                               {Column::autoIncrement(u"Id"), Column::text(u"Name", 30), Column::text(u"City", 20)}};
    Index unique = Index::plain(u"UniqueName", {{u"Name"}});
    unique.unique = true;
    unique.ignoreNulls = true;
    Index required = Index::plain(u"CityRequired", {{u"City", true}});
    required.required = true;
    customers.indexes = {Index::primaryKey(u"PrimaryKey", {{u"Id"}}),
                         Index::plain(u"ByCityName", {{u"City"}, {u"Name", true}}), unique, required};
    TableDescription orders{u"Orders", {Column::autoIncrement(u"OrderId"), Column::of(u"CustomerId", Kind::LongInteger)}};
    Index link = Index::plain(u"CustomersOrders", {{u"CustomerId"}});
    link.foreignKey = true;
    link.link = IndexLink{u"Customers", 0, true, true, false};
    orders.indexes = {Index::primaryKey(u"PrimaryKey", {{u"OrderId"}}), Index::plain(u"CustomerId", {{u"CustomerId"}}),
                      link};
    Database db;
    db.tables.push_back({customers, {{null, u"Ann", u"Oslo"}, {null, u"Bo", u"Rome"}}});
    db.tables.push_back({orders, {{null, std::int64_t{1}}}});
    return db;
}

std::string readFile(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        while (const std::size_t n = std::fread(buf, 1, sizeof buf, f)) bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

// libmdb reads each index as written: name, type, flags, columns in order
// with their direction, and a root page that is an empty leaf page of the
// table; mdb-schema makes the keys and indexes from them.
TEST(MkmdbDesign, IndexesComeBackAsWritten) {
    testsupport::TempDir dir;
    const std::string file = dir.file("indexes.mdb");
    write(file, customersAndOrders());
    mdbread::Database read(file);
    ASSERT_TRUE(read.opened());
    const std::string bytes = readFile(file);

    struct Expected {
        const char* name;
        int type;
        unsigned flags;
        std::vector<int> columns;
        std::vector<bool> ascending;
    };
    const struct {
        const char* table;
        std::vector<Expected> indexes;
    } tables[] = {
        {"Customers",
         {{"PrimaryKey", 1, 0x89, {0}, {true}},
          {"ByCityName", 0, 0x80, {2, 1}, {true, false}},
          {"UniqueName", 0, 0x83, {1}, {true}},
          {"CityRequired", 0, 0x88, {2}, {false}}}},
        {"Orders",
         {{"PrimaryKey", 1, 0x89, {0}, {true}},
          {"CustomerId", 0, 0x80, {1}, {true}},
          {"CustomersOrders", 2, 0x80, {1}, {true}}}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const auto table = read.table(t.table);
        ASSERT_TRUE(table);
        ASSERT_EQ(table->indexes.size(), t.indexes.size());
        const auto entries = read.catalog();
        unsigned long definition = 0;
        for (const auto& e : entries)
            if (e.name == t.table) definition = e.page;
        for (std::size_t i = 0; i < t.indexes.size(); ++i) {
            const auto& got = table->indexes[i];
            const auto& want = t.indexes[i];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.type, want.type);
            // libmdb gives a relationship's index its name and type only.
            if (want.type == 2) continue;
            EXPECT_EQ(got.flags, want.flags);
            EXPECT_EQ(got.columns, want.columns);
            EXPECT_EQ(got.ascending, want.ascending);
            // The root: an index leaf page (type 4) whose owner is the table.
            const std::size_t at = got.firstPage * 4096;
            ASSERT_LT(at + 8, bytes.size());
            EXPECT_EQ(bytes[at], 0x04);
            EXPECT_EQ(std::uint32_t(static_cast<unsigned char>(bytes[at + 4]) |
                                    static_cast<unsigned char>(bytes[at + 5]) << 8),
                      definition);
        }
        // Each index has a root of its own.
        std::set<unsigned long> roots;
        std::size_t rooted = 0;
        for (const auto& index : table->indexes)
            if (index.type != 2) roots.insert(index.firstPage), ++rooted;
        EXPECT_EQ(roots.size(), rooted);
    }
    // The records are unchanged by the indexes.
    const auto customers = read.table("Customers");
    ASSERT_TRUE(customers);
    ASSERT_EQ(customers->rows.size(), 2u);
    EXPECT_EQ(customers->rows[1][1].text, "Bo");

    if (!haveTools()) GTEST_SKIP() << "the mdbtools commands are not installed";
    const std::string schema = run("mdb-schema --indexes " + quoted(file) + " postgres");
    for (const char* line : {
             "ALTER TABLE \"customers\" ADD CONSTRAINT \"customers_pkey\" PRIMARY KEY (\"id\");",
             "CREATE INDEX \"customers_bycityname_idx\" ON \"customers\" (\"city\", \"name\" DESC);",
             "CREATE UNIQUE INDEX \"customers_uniquename_idx\" ON \"customers\" (\"name\");",
             "CREATE INDEX \"customers_cityrequired_idx\" ON \"customers\" (\"city\" DESC);",
             "ALTER TABLE \"orders\" ADD CONSTRAINT \"orders_pkey\" PRIMARY KEY (\"orderid\");",
             "CREATE INDEX \"orders_customerid_idx\" ON \"orders\" (\"customerid\");",
         })
        EXPECT_NE(schema.find(line), std::string::npos) << line << "\n" << schema;
}

TEST(MkmdbDesign, BadIndexesAreRefused) {
    const auto table = [](std::vector<Index> indexes) {
        TableDescription t{u"T", {Column::of(u"a", Kind::LongInteger), Column::text(u"b", 5)}};
        t.indexes = std::move(indexes);
        return t;
    };
    Index both = Index::primaryKey(u"k", {{u"a"}});
    both.foreignKey = true;
    const struct {
        const char* what;
        TableDescription description;
    } cases[] = {
        {"no such column", table({Index::plain(u"i", {{u"zz"}})})},
        {"no columns", table({Index::plain(u"i", {})})},
        {"eleven columns", table({Index::plain(u"i", std::vector<IndexColumn>(11, IndexColumn{u"a"}))})},
        {"a column twice", table({Index::plain(u"i", {{u"a"}, {u"A", true}})})},
        {"empty name", table({Index::plain(u"", {{u"a"}})})},
        {"same name", table({Index::plain(u"i", {{u"a"}}), Index::plain(u"I", {{u"b"}})})},
        {"two primary keys", table({Index::primaryKey(u"k1", {{u"a"}}), Index::primaryKey(u"k2", {{u"b"}})})},
        {"primary and foreign", table({both})},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Database db;
        db.tables.push_back({c.description, {}});
        EXPECT_THROW(write(dir.file("bad.mdb"), db), std::invalid_argument);
    }
}

// One row of MSysRelationships for each pair of columns, numbered in order;
// mdb-schema makes foreign keys of them, with the cascades grbit gives.
TEST(MkmdbDesign, RelationshipsAreRowsOfMSysRelationships) {
    if (!haveTools()) GTEST_SKIP() << "the mdbtools commands are not installed";
    Database db = customersAndOrders();
    TableDescription lines{u"Lines", {Column::of(u"OrderId", Kind::LongInteger), Column::of(u"Line", Kind::Integer),
                                      Column::of(u"CustomerId", Kind::LongInteger)}};
    lines.indexes = {Index::primaryKey(u"PrimaryKey", {{u"OrderId"}, {u"Line"}})};
    db.tables.push_back({lines, {}});
    db.relationships = {
        {u"CustomersOrders", u"Orders", u"Customers", {{u"CustomerId", u"Id"}},
         relflags::CascadeUpdates | relflags::CascadeDeletes},
        {u"OrdersLines", u"Lines", u"Orders", {{u"OrderId", u"OrderId"}, {u"CustomerId", u"CustomerId"}},
         relflags::CascadeSetNull},
        {u"NotEnforced", u"Lines", u"Customers", {{u"CustomerId", u"Id"}}, relflags::DontEnforce},
        {u"ToNowhere", u"Lines", u"Missing", {{u"CustomerId", u"Id"}}, relflags::Unique},
    };
    testsupport::TempDir dir;
    const std::string file = dir.file("relations.mdb");
    write(file, db);

    EXPECT_EQ(run("mdb-export " + quoted(file) + " MSysRelationships"),
              "ccolumn,grbit,icolumn,szColumn,szObject,szReferencedColumn,szReferencedObject,szRelationship\n"
              "1,4352,0,\"CustomerId\",\"Orders\",\"Id\",\"Customers\",\"CustomersOrders\"\n"
              "2,8192,0,\"OrderId\",\"Lines\",\"OrderId\",\"Orders\",\"OrdersLines\"\n"
              "2,8192,1,\"CustomerId\",\"Lines\",\"CustomerId\",\"Orders\",\"OrdersLines\"\n"
              "1,2,0,\"CustomerId\",\"Lines\",\"Id\",\"Customers\",\"NotEnforced\"\n"
              "1,1,0,\"CustomerId\",\"Lines\",\"Id\",\"Missing\",\"ToNowhere\"\n");
    const std::string schema = run("mdb-schema --relations " + quoted(file) + " postgres");
    EXPECT_NE(schema.find("ALTER TABLE \"Orders\" ADD CONSTRAINT \"orders_customerid_fk\" FOREIGN KEY (\"customerid\") "
                          "REFERENCES \"Customers\"(\"id\") ON UPDATE CASCADE ON DELETE CASCADE"),
              std::string::npos)
        << schema;
    // mdb-schema makes a foreign key of each row, and none of a relationship
    // that is not enforced.
    for (const char* line : {
             "ALTER TABLE \"Lines\" ADD CONSTRAINT \"lines_orderid_fk\" FOREIGN KEY (\"orderid\") REFERENCES "
             "\"Orders\"(\"orderid\") DEFERRABLE",
             "ALTER TABLE \"Lines\" ADD CONSTRAINT \"lines_customerid_fk\" FOREIGN KEY (\"customerid\") REFERENCES "
             "\"Orders\"(\"customerid\") DEFERRABLE",
             "ALTER TABLE \"Lines\" ADD CONSTRAINT \"lines_customerid_fk\" FOREIGN KEY (\"customerid\") REFERENCES "
             "\"Missing\"(\"id\") DEFERRABLE",
         })
        EXPECT_NE(schema.find(line), std::string::npos) << line << "\n" << schema;
    const auto first = schema.find("REFERENCES \"Customers\"");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(schema.find("REFERENCES \"Customers\"", first + 1), std::string::npos) << schema;
}

TEST(MkmdbDesign, RelationshipsAndQueriesNeedTheSystemTables) {
    testsupport::TempDir dir;
    Database db;
    db.options.standardObjects = false;
    db.tables.push_back({{u"T", {Column::of(u"a", Kind::LongInteger)}}, {}});
    db.relationships = {{u"R", u"T", u"T", {{u"a", u"a"}}}};
    EXPECT_THROW(write(dir.file("rel.mdb"), db), std::logic_error);
    db.relationships.clear();
    db.queries = {{u"Q", queryflags::Select, {{0, {}, 0}}}};
    EXPECT_THROW(write(dir.file("query.mdb"), db), std::logic_error);

    Database unnamed;
    unnamed.relationships = {{u"", u"T", u"T", {{u"a", u"a"}}}};
    EXPECT_THROW(write(dir.file("unnamed.mdb"), unnamed), std::invalid_argument);
    Database empty;
    empty.relationships = {{u"R", u"T", u"T", {}}};
    EXPECT_THROW(write(dir.file("empty.mdb"), empty), std::invalid_argument);
}

namespace {

// The rows of a query that selects two columns of two joined tables, one
// under another name, with a condition and an order.
std::vector<QueryRow> selectRows() {
    return {
        {0, {}, 0},
        {255},
        {1, {}, 0},
        {5, {}, {}, u"Orders"},
        {5, {}, {}, u"Customers"},
        {6, u"[Orders].[OrderId]", 0},
        {6, u"[Customers].[Name]", 0, u"Who"},
        {7, u"[Orders].[CustomerId]=[Customers].[Id]", 1, u"Orders", u"Customers"},
        {8, u"[Orders].[OrderId]>10"},
        {11, u"[Customers].[Name]", {}, {}, {}, {}, Bytes{0x01, 0x02}},
    };
}

}  // namespace

// A saved query of each kind: a catalogue entry of type 5 with the kind's
// flag word, its rows of MSysQueries under the entry's Id.
TEST(MkmdbDesign, QueriesAreCatalogueEntriesWithTheirRows) {
    const struct {
        const char16_t* name;
        std::uint32_t flags;
    } kinds[] = {
        {u"SelectQuery", queryflags::Select},       {u"CrosstabQuery", queryflags::Crosstab},
        {u"DeleteQuery", queryflags::Delete},       {u"UpdateQuery", queryflags::Update},
        {u"AppendQuery", queryflags::Append},       {u"MakeTableQuery", queryflags::MakeTable},
        {u"DataDefinitionQuery", queryflags::DataDefinition}, {u"PassThroughQuery", queryflags::PassThrough},
        {u"UnionQuery", queryflags::Union},
    };
    Database db = customersAndOrders();
    for (const auto& k : kinds) db.queries.push_back({k.name, k.flags, {{0, {}, std::int64_t{k.flags}}, {255}}});
    db.queries[0].rows = selectRows();
    db.queries[8].id = 0x12345;
    testsupport::TempDir dir;
    const std::string file = dir.file("queries.mdb");
    write(file, db);

    mdbread::Database read(file);
    ASSERT_TRUE(read.opened());
    const auto entries = read.catalog();
    for (const auto& k : kinds) {
        SCOPED_TRACE(utf8(k.name));
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == utf8(k.name); });
        ASSERT_NE(it, entries.end());
        EXPECT_EQ(it->type, objtype::Query);
        EXPECT_EQ(it->flags, k.flags);
    }
    // Each query's rows carry its Id; the ids differ, the one given is kept.
    const auto objects = read.table("MSysObjects");
    const auto queries = read.table("MSysQueries");
    ASSERT_TRUE(objects && queries);
    std::map<std::string, std::string> idOf;
    for (const auto& row : objects->rows)
        if (row[3].text == "5") idOf[row[2].text] = row[0].text;
    ASSERT_EQ(idOf.size(), 9u);
    EXPECT_EQ(idOf["UnionQuery"], "74565");
    std::map<std::string, int> rowsOf;
    for (const auto& row : queries->rows) ++rowsOf[row[6].text];
    EXPECT_EQ(rowsOf.size(), 9u);
    EXPECT_EQ(rowsOf[idOf["SelectQuery"]], 10);
    EXPECT_EQ(rowsOf[idOf["UnionQuery"]], 2);

    if (!haveTools()) GTEST_SKIP() << "the mdbtools commands are not installed";
    EXPECT_EQ(run("mdb-queries -L -1 " + quoted(file)),
              "SelectQuery\nCrosstabQuery\nDeleteQuery\nUpdateQuery\nAppendQuery\nMakeTableQuery\n"
              "DataDefinitionQuery\nPassThroughQuery\nUnionQuery\n");
    const std::string id = idOf["SelectQuery"];
    const std::string exported = run("mdb-export " + quoted(file) + " MSysQueries");
    const std::string selectPart =
        "0,,0,,,," + id + ",\n255,,,,,," + id + ",\n1,,0,,,," + id + ",\n5,,,,\"Orders\",," + id +
        ",\n5,,,,\"Customers\",," + id + ",\n6,\"[Orders].[OrderId]\",0,,,," + id +
        ",\n6,\"[Customers].[Name]\",0,,\"Who\",," + id +
        ",\n7,\"[Orders].[CustomerId]=[Customers].[Id]\",1,,\"Orders\",\"Customers\"," + id +
        ",\n8,\"[Orders].[OrderId]>10\",,,,," + id + ",\n11,\"[Customers].[Name]\",,,,," + id + ",";
    EXPECT_NE(exported.find(selectPart), std::string::npos) << exported;
    // (mdb-queries leaves out the alias and the join.)
    EXPECT_EQ(run("mdb-queries " + quoted(file) + " SelectQuery"),
              "SELECT [Orders].[OrderId],[Customers].[Name] FROM [Orders],[Customers] WHERE "
              "[Orders].[OrderId]>10 ORDER BY [Customers].[Name]\n");
}

namespace {

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return v;
}

// The LvProp field of the catalogue row of `table`.
std::string lvPropOf(const mdbread::Database& read, const std::string& table) {
    const auto objects = read.table("MSysObjects");
    if (!objects) return {};
    std::size_t column = 0;
    for (std::size_t i = 0; i < objects->columns.size(); ++i)
        if (objects->columns[i].name == "LvProp") column = i;
    for (const auto& row : objects->rows)
        if (row[2].text == table) return row[column].bytes;
    return {};
}

}  // namespace

// The faults a test of a damaged design asks for are written where they
// are asked for, and the rest of the file stays readable.
TEST(MkmdbDesign, DesignFaultsAreWrittenAsAsked) {
    const auto described = [](DesignFaults faults) {
        Column name = Column::text(u"Name", 20);
        name.description = u"Somebody's name";
        name.caption = u"Name";
        TableDescription t{u"Damaged", {Column::of(u"Id", Kind::LongInteger), name}};
        t.indexes = {Index::primaryKey(u"PrimaryKey", {{u"Id"}}), Index::plain(u"ByName", {{u"Name"}})};
        t.faults = faults;
        Database db;
        db.tables.push_back({t, {{std::int64_t{1}, u"Ann"}}});
        return db;
    };
    testsupport::TempDir dir;
    const std::string sound = dir.file("sound.mdb");
    write(sound, described({}));
    const std::string soundBytes = readFile(sound);
    mdbread::Database soundRead(sound);
    const std::string fullList = lvPropOf(soundRead, "Damaged");
    ASSERT_GT(fullList.size(), 40u);

    // A column number the table does not have.
    {
        const std::string file = dir.file("column.mdb");
        DesignFaults f;
        f.indexColumnNumber = 200;
        write(file, described(f));
        mdbread::Database read(file);
        const auto table = read.table("Damaged");
        ASSERT_TRUE(table);
        ASSERT_EQ(table->indexes.size(), 2u);
        // libmdb leaves out the column it cannot find, and says which.
        EXPECT_TRUE(table->indexes[0].columns.empty());
        EXPECT_EQ(table->indexes[1].columns, std::vector<int>{1});
        ASSERT_EQ(table->rows.size(), 1u);
        if (haveTools()) {
            const std::string said = run("mdb-schema --indexes " + quoted(file) + " postgres", true);
            EXPECT_NE(said.find("can't find column with internal id 200 in index PrimaryKey"), std::string::npos) << said;
        }
    }
    // Counts of indexes past what the definition holds: the header says so,
    // the entries are those of the sound file.
    {
        const std::string file = dir.file("counts.mdb");
        DesignFaults f;
        f.logicalIndexCount = 5000;
        f.realIndexCount = 70000;
        write(file, described(f));
        const std::string bytes = readFile(file);
        mdbread::Database read(file);
        unsigned long definition = 0;
        for (const auto& e : read.catalog())
            if (e.name == "Damaged") definition = e.page;
        ASSERT_NE(definition, 0u);
        const std::size_t at = definition * 4096;
        EXPECT_EQ(u32At(bytes, at + 47), 5000u);
        EXPECT_EQ(u32At(bytes, at + 51), 70000u);
        EXPECT_EQ(u32At(soundBytes, at + 47), 2u);
        EXPECT_EQ(u32At(soundBytes, at + 51), 2u);
        // The definition's length is that of the sound one: far too short for the counts.
        EXPECT_EQ(u32At(bytes, at + 8), u32At(soundBytes, at + 8));
        EXPECT_LT(u32At(bytes, at + 8), 5000u * 28);
    }
    // A name length past the end of the definition.
    {
        const std::string file = dir.file("name.mdb");
        DesignFaults f;
        f.indexNameLength = 0xFFF0;
        write(file, described(f));
        const std::string bytes = readFile(file);
        const std::size_t at = soundBytes.find(std::string("\x14\x00P\0r\0i\0m\0a\0r\0y\0K\0e\0y\0", 22));
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(bytes.substr(at + 2, 20), soundBytes.substr(at + 2, 20));
        EXPECT_EQ(static_cast<unsigned char>(bytes[at]), 0xF0);
        EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), 0xFF);
    }
    // A property list cut short: the catalogue holds its first bytes only.
    {
        const std::string file = dir.file("cut.mdb");
        DesignFaults f;
        f.propertyListLength = 30;
        write(file, described(f));
        mdbread::Database read(file);
        EXPECT_EQ(lvPropOf(read, "Damaged"), fullList.substr(0, 30));
        const auto table = read.table("Damaged");
        ASSERT_TRUE(table);
        EXPECT_EQ(table->rows.size(), 1u);
    }
}

namespace {

// The real index numbers of the logical indexes in the definition on
// `page`, found after the column entries and names, the real index entries
// and before the names of the indexes (a definition of one page).
std::vector<std::uint32_t> realIndexNumbers(const std::string& bytes, unsigned long page) {
    const std::size_t at = page * 4096;
    const auto u16At = [&](std::size_t p) {
        return unsigned(static_cast<unsigned char>(bytes[p]) | static_cast<unsigned char>(bytes[p + 1]) << 8);
    };
    const unsigned columns = u16At(at + 45);
    const std::uint32_t logical = u32At(bytes, at + 47), real = u32At(bytes, at + 51);
    std::size_t p = at + 63 + 12 * real + 25 * columns;
    for (unsigned c = 0; c < columns; ++c) p += 2 + u16At(p);
    p += 52 * real;
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t i = 0; i < logical; ++i, p += 28) numbers.push_back(u32At(bytes, p + 8));
    return numbers;
}

}  // namespace

// A relationship's index may use the real index of an earlier index over the
// same columns: one real index, one root page, two logical indexes.
TEST(MkmdbDesign, IndexesMayShareARealIndex) {
    const auto orders = [](DesignFaults faults) {
        TableDescription t{u"Orders", {Column::autoIncrement(u"OrderId"), Column::of(u"CustomerId", Kind::LongInteger)}};
        Index link = Index::plain(u"CustomersOrders", {{u"CustomerId"}});
        link.foreignKey = true;
        link.sharesWith = u"CustomerId";
        t.indexes = {Index::primaryKey(u"PrimaryKey", {{u"OrderId"}}), Index::plain(u"CustomerId", {{u"CustomerId"}}),
                     link};
        t.faults = faults;
        Database db;
        db.tables.push_back({t, {{null, std::int64_t{3}}}});
        return db;
    };
    testsupport::TempDir dir;
    const std::string file = dir.file("shared.mdb");
    write(file, orders({}));
    const std::string bytes = readFile(file);
    mdbread::Database read(file);
    unsigned long definition = 0;
    for (const auto& e : read.catalog())
        if (e.name == "Orders") definition = e.page;
    ASSERT_NE(definition, 0u);
    EXPECT_EQ(u32At(bytes, definition * 4096 + 47), 3u);  // logical indexes
    EXPECT_EQ(u32At(bytes, definition * 4096 + 51), 2u);  // real indexes
    EXPECT_EQ(realIndexNumbers(bytes, definition), (std::vector<std::uint32_t>{0, 1, 1}));
    std::size_t leaves = 0;
    for (std::size_t p = 0; p + 4096 <= bytes.size(); p += 4096)
        leaves += bytes[p] == 0x04 && u32At(bytes, p + 4) == definition;
    EXPECT_EQ(leaves, 2u);
    const auto table = read.table("Orders");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->indexes.size(), 3u);
    EXPECT_EQ(table->indexes[1].columns, std::vector<int>{1});
    EXPECT_EQ(table->indexes[2].name, "CustomersOrders");
    EXPECT_EQ(table->indexes[2].type, 2);

    // The fault: the last logical index names a real index that is not there.
    DesignFaults f;
    f.realIndexNumber = 9;
    const std::string damaged = dir.file("damaged.mdb");
    write(damaged, orders(f));
    EXPECT_EQ(realIndexNumbers(readFile(damaged), definition), (std::vector<std::uint32_t>{0, 1, 9}));

    // Sharing needs an earlier index of the same columns and flags.
    for (const char16_t* other : {u"PrimaryKey", u"Nowhere"}) {
        Database bad = orders({});
        bad.tables[0].description.indexes[2].sharesWith = other;
        EXPECT_THROW(write(dir.file("bad.mdb"), bad), std::invalid_argument) << utf8(other);
    }
}

// The sample shop of the mkmdb command's --design: each query's kind in its
// catalogue flag word agrees with the number its rows give it, and the keys,
// indexes and the enforced relationship are there as mdb-schema reads them.
TEST(MkmdbDesign, TheSampleShopHoldsEveryKindOfQueryAndItsDesign) {
    testsupport::TempDir dir;
    const std::string file = dir.file("shop.mdb");
    write(file, sample::designDatabase());
    mdbread::Database read(file);
    ASSERT_TRUE(read.opened());

    // The kind's number in the row of attribute 1, for each flag word.
    const std::map<std::uint32_t, std::string> kindNumber = {
        {queryflags::Select, "1"}, {queryflags::MakeTable, "2"},      {queryflags::Append, "3"},
        {queryflags::Update, "4"}, {queryflags::Delete, "5"},         {queryflags::Crosstab, "6"},
        {queryflags::DataDefinition, "7"}, {queryflags::PassThrough, "8"}, {queryflags::Union, "9"},
    };
    std::map<std::string, std::uint32_t> flagsOfId;
    const auto objects = read.table("MSysObjects");
    ASSERT_TRUE(objects);
    for (const auto& row : objects->rows)
        if (row[3].text == "5") flagsOfId[row[0].text] = std::uint32_t(std::stoul(row[7].text));
    ASSERT_EQ(flagsOfId.size(), 9u);
    std::set<std::uint32_t> kinds;
    const auto queries = read.table("MSysQueries");
    ASSERT_TRUE(queries);
    for (const auto& row : queries->rows) {
        if (row[0].text != "1") continue;
        ASSERT_EQ(flagsOfId.count(row[6].text), 1u) << row[6].text;
        const std::uint32_t flags = flagsOfId[row[6].text];
        EXPECT_EQ(row[2].text, kindNumber.at(flags)) << flags;
        kinds.insert(flags);
    }
    EXPECT_EQ(kinds.size(), 9u);

    const auto orders = read.table("Orders");
    ASSERT_TRUE(orders);
    ASSERT_EQ(orders->indexes.size(), 2u);
    EXPECT_EQ(orders->indexes[1].type, 2);
    EXPECT_TRUE(orders->columns[0].autoLong);
    EXPECT_EQ(orders->rows.size(), 3u);

    if (!haveTools()) GTEST_SKIP() << "the mdbtools commands are not installed";
    const std::string schema = run("mdb-schema --indexes --relations " + quoted(file) + " postgres");
    for (const char* line : {
             "ALTER TABLE \"lines\" ADD CONSTRAINT \"lines_pkey\" PRIMARY KEY (\"orderid\", \"line\");",
             "CREATE INDEX \"customers_bycityname_idx\" ON \"customers\" (\"city\", \"name\" DESC);",
             "FOREIGN KEY (\"customerid\") REFERENCES \"Customers\"(\"id\") ON UPDATE CASCADE ON DELETE CASCADE",
         })
        EXPECT_NE(schema.find(line), std::string::npos) << line << "\n" << schema;
    EXPECT_EQ(schema.find("REFERENCES \"Orders\""), std::string::npos) << schema;  // not enforced
    EXPECT_EQ(run("mdb-queries " + quoted(file) + " BigOrders"),
              "SELECT [Customers].[Name],[Orders].[Total] FROM [Customers],[Orders] WHERE [Orders].[Total]>100 "
              "ORDER BY [Orders].[Total] DESCENDING\n");
}
