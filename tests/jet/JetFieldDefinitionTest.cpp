// A table's fields as DAO's Field objects describe them: Type, Size and
// Required, and a Decimal's Precision and Scale; on a written table of every
// column kind and on the real files.

#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "support/TestSupport.h"
#include "mkmdb/Database.h"

namespace {

using namespace jettest;
using platform::OleArgs;
using platform::Variant;

// "Type Size Required [Precision Scale]" of each field of a table.
std::vector<std::string> definitions(const Variant& db, const std::string& table) {
    // The lines come in the order of the Fields collection, so the expected lists below check the
    // column order as well.
    const Variant tableDef = platform::oleGet(db, "TableDefs", OleArgs().str(table));
    // Count is read from the i4 member without a conversion, so it has to arrive as a 32-bit
    // integer.
    const std::int32_t count = platform::oleGet(platform::oleGet(tableDef, "Fields"), "Count").i4;
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < count; ++i) {
        const Variant field = platform::oleGet(tableDef, "Fields", OleArgs().int32(i));
        // describe puts the variant's type before its value, so the expected text fixes both. "I2
        // 4 / I4 4 / Bool True" means a 16-bit Type of 4, a 32-bit Size of 4 and a Required of
        // true; a Size returned as I2 would fail.
        std::string line = describe(platform::oleGet(field, "Type")) + " / " + describe(platform::oleGet(field, "Size")) +
                           " / " + describe(platform::oleGet(field, "Required"));
        // Type 20 is the Decimal, the one type for which two more parts are added. A column of 18
        // digits with 4 decimals ends in "UI1 18 / UI1 4"; the lines of other types have three
        // parts.
        if (platform::oleGet(field, "Type").i2 == 20)
            line += " / " + describe(platform::oleGet(field, "Precision")) + " / " +
                    describe(platform::oleGet(field, "Scale"));
        out.push_back(line);
    }
    return out;
}

class JetFieldDefinitionTest : public EngineTest {};

TEST_F(JetFieldDefinitionTest, EveryColumnKind) {
    using namespace mkmdb;
    // The column is taken by value, so the copy is changed and returned and the call can stand
    // directly in the column list.
    auto required = [](Column c) {
        c.required = true;
        return c;
    };
    // The order here is the order of the expected lines below, so a new column needs its line at
    // the same place. Required columns are mixed with optional ones, so a reader that gave one
    // answer for all would fail. Text appears with lengths 50 and 1, and Decimal with and without
    // decimal places.
    Table t{{u"kinds",
             {Column::of(u"yes", Kind::YesNo), required(Column::of(u"byte", Kind::Byte)),
              Column::of(u"int", Kind::Integer), required(Column::of(u"long", Kind::LongInteger)),
              Column::of(u"money", Kind::Currency), Column::of(u"single", Kind::Single),
              Column::of(u"double", Kind::Double), Column::of(u"when", Kind::DateTime),
              Column{u"bin", Kind::Binary, 40}, required(Column::text(u"text", 50)), Column::text(u"one", 1),
              Column::of(u"ole", Kind::Ole), Column::memo(u"memo"), required(Column::of(u"guid", Kind::ReplicationId)),
              Column::decimal(u"dec", 18, 4), required(Column::decimal(u"wide", 28, 0))}},
            {}};
    testsupport::TempDir dir;
    write(dir.file("kinds.mdb"), Database{{t}, {}, {}});
    const Variant db = openDatabase(dir.file("kinds.mdb"));
    // Whole lists are compared, so a missing, extra or misplaced field fails as well as a wrong
    // value. Binary and Text report the length they were declared with: 40, 50 and 1. Ole and Memo
    // have no fixed length and report 0. A Decimal reports 16 whatever its precision, as the
    // columns with 18 and 28 digits show.
    EXPECT_EQ(definitions(db, "kinds"), (std::vector<std::string>{
                                            "I2 1 / I4 1 / Bool False",
                                            "I2 2 / I4 1 / Bool True",
                                            "I2 3 / I4 2 / Bool False",
                                            "I2 4 / I4 4 / Bool True",
                                            "I2 5 / I4 8 / Bool False",
                                            "I2 6 / I4 4 / Bool False",
                                            "I2 7 / I4 8 / Bool False",
                                            "I2 8 / I4 8 / Bool False",
                                            "I2 9 / I4 40 / Bool False",
                                            "I2 10 / I4 50 / Bool True",
                                            "I2 10 / I4 1 / Bool False",
                                            "I2 11 / I4 0 / Bool False",
                                            "I2 12 / I4 0 / Bool False",
                                            "I2 15 / I4 16 / Bool True",
                                            "I2 20 / I4 16 / Bool False / UI1 18 / UI1 4",
                                            "I2 20 / I4 16 / Bool True / UI1 28 / UI1 0",
                                        }));
}

// The real files: Required as Access set it (fixed-text.mdb's columns are
// all NOT NULL, as mdb-schema shows them), Text sizes in characters.
TEST_F(JetFieldDefinitionTest, RealFiles) {
    SKIP_WITHOUT_FIXTURES();
    Variant db = openDatabase(testsupport::fixture("fixed-text.mdb"));
    // All ten columns are required here, in contrast to types.mdb below, where none is. Between
    // them the two files show that Required is read from the file and is not a constant.
    EXPECT_EQ(definitions(db, "users"),
              (std::vector<std::string>{"I2 4 / I4 4 / Bool True", "I2 10 / I4 32 / Bool True", "I2 10 / I4 32 / Bool True",
                                        "I2 10 / I4 40 / Bool True", "I2 10 / I4 200 / Bool True", "I2 4 / I4 4 / Bool True",
                                        "I2 4 / I4 4 / Bool True", "I2 4 / I4 4 / Bool True", "I2 10 / I4 1 / Bool True",
                                        "I2 8 / I4 8 / Bool True"}));
    db = openDatabase(testsupport::fixture("types.mdb"));
    // The two Text columns differ only in Size, 50 and 100, so a size taken from the wrong column
    // would be noticed.
    EXPECT_EQ(definitions(db, "Table1"),
              (std::vector<std::string>{"I2 10 / I4 50 / Bool False", "I2 10 / I4 100 / Bool False", "I2 2 / I4 1 / Bool False",
                                        "I2 3 / I4 2 / Bool False", "I2 4 / I4 4 / Bool False", "I2 7 / I4 8 / Bool False",
                                        "I2 8 / I4 8 / Bool False", "I2 5 / I4 8 / Bool False", "I2 1 / I4 1 / Bool False"}));
    db = openDatabase(testsupport::fixture("numeric.mdb"));
    const std::vector<std::string> numeric = definitions(db, "test");
    // This has to stop the test on a wrong count, because the lines below index the list. It also
    // keeps the loop from passing over an empty one.
    ASSERT_EQ(numeric.size(), 7u);
    // The first column is a Memo, with the same Type 12 and Size 0 as the one in the written
    // table. It has no precision, so the loop starts at 1.
    EXPECT_EQ(numeric[0], "I2 12 / I4 0 / Bool False");
    // The other six columns are alike: Decimals of 18 digits without decimal places. UI1 0 is a
    // real scale of zero, which is still written out.
    for (std::size_t i = 1; i < numeric.size(); ++i) EXPECT_EQ(numeric[i], "I2 20 / I4 16 / Bool False / UI1 18 / UI1 0");
}

}  // namespace
