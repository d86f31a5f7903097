// The mdbtools commands show what the writer wrote.

#include "RunTool.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace mkmdb;

using mkmdbtest::haveTools;
using mkmdbtest::run;

TEST(MkmdbTools, TablesSchemaCountAndExportShowTheWrittenTables) {
    if (!haveTools()) GTEST_SKIP() << "the mdbtools commands are not installed";
    Database db;
    db.tables.push_back({{u"Orders",
                          {Column::of(u"Id", Kind::LongInteger), Column::text(u"Item", 30, true),
                           Column::of(u"Price", Kind::Currency), Column::memo(u"Note")}},
                         {{std::int64_t{1}, u"Tea", Currency{12500}, std::u16string(3000, u'n')},
                          {std::int64_t{2}, u"Café au lait", Currency{-5}, null}}});
    db.tables.push_back({{u"商品", {Column::of(u"番号", Kind::Integer)}}, {{std::int64_t{7}}}});
    db.tables.push_back({{u"Secret", {Column::of(u"x", Kind::Byte)}, flags::System}, {}});
    testsupport::TempDir dir;
    const std::string file = dir.file("tools.mdb");
    write(file, db);

    EXPECT_EQ(run("mdb-tables -1 '" + file + "'"), "Orders\n商品\n");
    EXPECT_NE(run("mdb-tables -S -1 '" + file + "'").find("Secret\n"), std::string::npos);
    const std::string schema = run("mdb-schema '" + file + "' access");
    EXPECT_NE(schema.find("[Item]\t\t\tText (30)"), std::string::npos) << schema;
    EXPECT_NE(schema.find("[Note]\t\t\tMemo/Hyperlink"), std::string::npos) << schema;
    EXPECT_NE(schema.find("[番号]\t\t\tInteger"), std::string::npos) << schema;
    EXPECT_EQ(run("mdb-count '" + file + "' Orders"), "2\n");
    EXPECT_EQ(run("mdb-export '" + file + "' Orders"),
              "Id,Item,Price,Note\n1,\"Tea\",1.2500,\"" + std::string(3000, 'n') + "\"\n2,\"Café au lait\",-0.0005,\n");
    EXPECT_EQ(run("mdb-export '" + file + "' 商品"), "番号\n7\n");
}

// The property list of a table with Required columns, as mdbtools reads it.
TEST(MkmdbTools, RequiredColumnsAreInThePropertyList) {
    if (!haveTools()) GTEST_SKIP() << "the mdbtools commands are not installed";
    Column id = Column::of(u"Id", Kind::LongInteger);
    id.required = true;
    Column name = Column::text(u"名前", 30);
    name.required = true;
    Database db;
    db.tables.push_back({{u"People", {id, Column::text(u"Nick", 10), name}}, {}});
    db.tables.push_back({{u"Plain", {Column::of(u"x", Kind::Byte)}}, {}});
    testsupport::TempDir dir;
    const std::string file = dir.file("required.mdb");
    write(file, db);
    const std::string schema = run("mdb-schema -T People '" + file + "' access");
    EXPECT_NE(schema.find("[Id]\t\t\tLong Integer NOT NULL"), std::string::npos) << schema;
    EXPECT_NE(schema.find("[Nick]\t\t\tText (10),"), std::string::npos) << schema;
    EXPECT_NE(schema.find("[名前]\t\t\tText (30) NOT NULL"), std::string::npos) << schema;
    const std::string properties = run("mdb-prop '" + file + "' People");
    EXPECT_NE(properties.find("name: Id\n\tRequired: yes\n"), std::string::npos) << properties;
    EXPECT_NE(properties.find("name: 名前\n\tRequired: yes\n"), std::string::npos) << properties;
    EXPECT_EQ(properties.find("Nick"), std::string::npos) << properties;
    EXPECT_EQ(run("mdb-prop '" + file + "' Plain"), "No properties.\n");
}
