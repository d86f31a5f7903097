// tabulon-export --schema: a line for each column of each user table, or
// of the table named: table, column, Access type, size, NULL or NOT NULL.

#include <gtest/gtest.h>

#include "cli/CommandRun.h"
#include "cli/SchemaListing.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

// Works on a copy and returns it, so it can wrap a column right where a table's list is written.
mkmdb::Column required(mkmdb::Column c) {
    c.required = true;
    return c;
}

// One table with a column of each kind, some of them required, then three things that test the
// listing itself: a table whose names hold a tab, a backslash and a line feed, a table with the
// System flag, and a linked table that is just a catalog entry. kEveryKind has to follow the first
// table's columns in their order.
std::string writeSchemaDatabase(const std::string& path) {
    using namespace mkmdb;
    Database db;
    db.tables.push_back({{u"全種類",
                          {Column::of(u"yes", Kind::YesNo), required(Column::of(u"byte", Kind::Byte)),
                           Column::of(u"int", Kind::Integer), required(Column::of(u"long", Kind::LongInteger)),
                           Column::of(u"money", Kind::Currency), Column::of(u"single", Kind::Single),
                           Column::of(u"double", Kind::Double), Column::of(u"when", Kind::DateTime),
                           Column{u"bin", Kind::Binary, 40}, required(Column::text(u"名前", 50)),
                           Column::of(u"ole", Kind::Ole), Column::memo(u"memo"),
                           Column::of(u"guid", Kind::ReplicationId), Column::decimal(u"dec", 18, 4)}},
                         {}});
    db.tables.push_back({{u"odd\tname\\", {Column::text(u"a\nb", 5)}}, {}});
    db.tables.push_back({{u"MSysHidden", {Column::of(u"x", Kind::Byte)}, mkmdb::flags::System}, {}});
    db.entries.push_back(CatalogEntry::linked(u"Linked", u"other.mdb", u"T"));
    write(path, db);
    return path;
}

// The size is in bytes for the fixed kinds, the declared length for Text and Binary, 0 for Memo
// and OLE Object, and precision and scale for Decimal, as in 18,4. The yes column is NOT NULL
// although writeSchemaDatabase() does not mark it as required. Lines end in a bare line feed, not
// in the CR LF of the exported TSV.
const std::string kEveryKind =
    "全種類\tyes\tYes/No\t1\tNOT NULL\n"
    "全種類\tbyte\tByte\t1\tNOT NULL\n"
    "全種類\tint\tInteger\t2\tNULL\n"
    "全種類\tlong\tLong Integer\t4\tNOT NULL\n"
    "全種類\tmoney\tCurrency\t8\tNULL\n"
    "全種類\tsingle\tSingle\t4\tNULL\n"
    "全種類\tdouble\tDouble\t8\tNULL\n"
    "全種類\twhen\tDate/Time\t8\tNULL\n"
    "全種類\tbin\tBinary\t40\tNULL\n"
    "全種類\t名前\tText\t50\tNOT NULL\n"
    "全種類\tole\tOLE Object\t0\tNULL\n"
    "全種類\tmemo\tMemo\t0\tNULL\n"
    "全種類\tguid\tReplication ID\t16\tNULL\n"
    "全種類\tdec\tDecimal\t18,4\tNULL\n";

// db is initialised from dir, so dir has to stay the first of the two members.
class ExportSchemaTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string db = writeSchemaDatabase(dir.file("schema.mdb"));
};

TEST_F(ExportSchemaTest, EveryColumnKind) {
    // The user tables in the list's order (a linked table has no columns
    // here, a system table is no user table); a name's tab, line feed and
    // backslash escaped so that each column is one line.
    const Outcome all = runExport({QStringLiteral("--schema"), q(db)});
    EXPECT_EQ(all.status, 0) << all.err;
    // The table with the odd name was added second but is listed first, so the order is not that
    // of creation. MSysHidden and Linked leave no line at all.
    EXPECT_EQ(all.out, "odd\\tname\\\\\ta\\nb\tText\t5\tNULL\n" + kEveryKind);
    EXPECT_EQ(all.err, "");
    const Outcome one = runExport({QStringLiteral("--schema"), q(db), QStringLiteral("全種類")});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, kEveryKind);
    const Outcome linked = runExport({QStringLiteral("--schema"), q(db), QStringLiteral("Linked")});
    EXPECT_EQ(linked.status, 0) << linked.err;
    // Naming a linked table is no error: the status is 0 and the output is empty, unlike for the
    // missing name below.
    EXPECT_EQ(linked.out, "");
    // In an encoding of its own.
    const Outcome utf16 = runExport({QStringLiteral("--schema"), QStringLiteral("--encoding=UTF-16LE"), q(db),
                                     QStringLiteral("全種類")});
    EXPECT_EQ(utf16.status, 0) << utf16.err;
    // The bytes are read as UTF-16 units, two bytes each, and turned back into UTF-8, so the same
    // constant serves for both encodings. The listing has to differ in nothing but its encoding.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.out.data()),
                                 static_cast<qsizetype>(utf16.out.size() / 2))
                  .toStdString(),
              kEveryKind);
    // A table that is not there, as for an export.
    const Outcome missing = runExport({QStringLiteral("--schema"), q(db), QStringLiteral("なし")});
    // An unknown table fails with status 1 and a message that begins with the name as given. The
    // standard output stays empty, so a script that reads it gets no half listing.
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "なし: 項目がこのコレクションにありません。\n");
}

// The real files: the types and sizes mdb-schema shows, and the columns
// Access made NOT NULL; after them, the tables' indexes.
TEST_F(ExportSchemaTest, RealFiles) {
    SKIP_WITHOUT_FIXTURES();
    const Outcome fixed = runExport({QStringLiteral("--schema"), q(testsupport::fixture("fixed-text.mdb"))});
    EXPECT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(fixed.out,
              "users\ti_user_id\tLong Integer\t4\tNOT NULL\n"
              "users\tc_user_login\tText\t32\tNOT NULL\n"
              "users\tc_user_pwd\tText\t32\tNOT NULL\n"
              "users\tc_user_session\tText\t40\tNOT NULL\n"
              "users\tc_user_name\tText\t200\tNOT NULL\n"
              "users\ti_user_flags\tLong Integer\t4\tNOT NULL\n"
              "users\ti_user_type\tLong Integer\t4\tNOT NULL\n"
              "users\ti_user_merch\tLong Integer\t4\tNOT NULL\n"
              "users\tc_flag_\tText\t1\tNOT NULL\n"
              "users\td_stamp_\tDate/Time\t8\tNOT NULL\n"
              // then the table's indexes (--schema's design lines)
              "users\tUsers2_1_idx\tINDEX\t-\tc_user_login\tASC\n"
              "users\tUsers2_3_idx\tINDEX\t-\tc_user_session\tASC\n"
              "users\tUsers2_4_idx\tINDEX\t-\tc_user_name\tASC\n"
              "users\tUsers2_8_idx\tINDEX\t-\tc_flag_\tASC\n"
              "users\tUsers2_9_idx\tINDEX\t-\td_stamp_\tASC\n"
              "users\tUsers2CID_0\tINDEX\tPRIMARY UNIQUE REQUIRED\ti_user_id\tASC\n");
    const Outcome numeric = runExport({QStringLiteral("--schema"), q(testsupport::fixture("numeric.mdb"))});
    EXPECT_EQ(numeric.out,
              "test\tcol1\tMemo\t0\tNULL\n"
              "test\tcol2\tDecimal\t18,0\tNULL\n"
              "test\tcol3\tDecimal\t18,0\tNULL\n"
              "test\tcol4\tDecimal\t18,0\tNULL\n"
              "test\tcol5\tDecimal\t18,0\tNULL\n"
              "test\tcol6\tDecimal\t18,0\tNULL\n"
              "test\tcol7\tDecimal\t18,0\tNULL\n");
    const Outcome types = runExport({QStringLiteral("--schema"), q(testsupport::fixture("types.mdb")),
                                     QStringLiteral("Table4")});
    EXPECT_EQ(types.out, "Table4\tname\tText\t50\tNULL\nTable4\tdata\tReplication ID\t16\tNULL\n"
                         "Table4\tPrimaryKey\tINDEX\tPRIMARY UNIQUE REQUIRED\tdata\tASC\n");
}

}  // namespace

namespace {

// The index and relationship lines from a design made by hand: every flag,
// none ("-"), columns in key order with their directions, a relationship's
// pairs, only those in which the table refers to another, and names with a
// tab, line feed or backslash escaped as the column lines escape them.
TEST(SchemaDesignText, IndexAndRelationshipLines) {
    db::TableDesign table;
    table.name = u"注文\t表";
    db::IndexDesign every;
    every.name = u"PrimaryKey";
    every.columns = {{u"a", false}, {u"b\\c", true}};
    every.primary = every.unique = every.ignoreNulls = every.required = every.foreign = true;
    db::IndexDesign none;
    none.name = u"by\nline";
    none.columns = {{u"d", true}};
    table.indexes = {every, none};
    db::RelationDesign refers;
    refers.name = u"rel";
    refers.table = u"顧客";
    refers.foreignTable = u"注文\t表";
    refers.columns = {{u"id", u"a"}, {u"n", u"b\\c"}};
    refers.enforced = refers.unique = refers.cascadeUpdates = refers.cascadeDeletes = refers.cascadeSetNull = true;
    db::RelationDesign plain = refers;
    plain.name = u"loose";
    plain.columns = {{u"id", u"d"}};
    plain.enforced = plain.unique = plain.cascadeUpdates = plain.cascadeDeletes = plain.cascadeSetNull = false;
    db::RelationDesign other = refers;
    other.name = u"elsewhere";
    other.foreignTable = u"顧客";
    EXPECT_EQ(cli::schemaDesignText(table, {refers, other, plain}, platform::TextForm::Utf8),
              "注文\\t表\tPrimaryKey\tINDEX\tPRIMARY UNIQUE IGNORE-NULLS REQUIRED FOREIGN\ta\tASC\tb\\\\c\tDESC\n"
              "注文\\t表\tby\\nline\tINDEX\t-\td\tDESC\n"
              "注文\\t表\trel\tRELATIONSHIP\t顧客\tENFORCED ONE-TO-ONE CASCADE-UPDATES CASCADE-DELETES CASCADE-SET-NULL"
              "\ta\tid\tb\\\\c\tn\n"
              "注文\\t表\tloose\tRELATIONSHIP\t顧客\t-\td\tid\n");
    db::TableDesign bare;
    bare.name = u"t";
    EXPECT_EQ(cli::schemaDesignText(bare, {refers}, platform::TextForm::Utf8), "");
}

}  // namespace
