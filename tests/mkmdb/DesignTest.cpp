// The design mkmdb writes, read back by mdbtools and libmdb: column and
// table properties, AutoNumber columns, indexes, relationships and saved
// queries.

#include "MdbRead.h"
#include "RunTool.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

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
