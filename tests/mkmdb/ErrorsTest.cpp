// What the writer refuses, and that a refused record leaves the file sound.

#include "MdbRead.h"
#include "mkmdb/Writer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace mkmdb;

TEST(MkmdbErrors, ValuesThatDoNotFitTheirColumnAreRefused) {
    const struct {
        const char* what;
        Column column;
        Value value;
    } cases[] = {
        {"byte above 255", Column::of(u"c", Kind::Byte), std::int64_t{256}},
        {"negative byte", Column::of(u"c", Kind::Byte), std::int64_t{-1}},
        {"integer overflow", Column::of(u"c", Kind::Integer), std::int64_t{32768}},
        {"long overflow", Column::of(u"c", Kind::LongInteger), std::int64_t{2147483648}},
        {"text for a number", Column::of(u"c", Kind::Double), u"1.5"},
        {"number for a currency", Column::of(u"c", Kind::Currency), 1.5},
        {"text too long", Column::text(u"c", 3), u"abcd"},
        {"binary too long", Column{u"c", Kind::Binary, 2}, Bytes{1, 2, 3}},
        {"bytes for a memo", Column::memo(u"c"), Bytes{1}},
        {"decimal beyond precision", Column::decimal(u"c", 4, 2), u"123.45"},
        {"decimal beyond scale", Column::decimal(u"c", 10, 2), u"1.234"},
        {"malformed decimal", Column::decimal(u"c", 10, 2), u"1.2.3"},
        {"malformed guid", Column::of(u"c", Kind::ReplicationId), u"{1234}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        DatabaseWriter w(dir.file("e.mdb"));
        TableWriter& t = w.addTable({u"T", {c.column}});
        EXPECT_THROW(t.addRow({c.value}), std::invalid_argument);
        EXPECT_EQ(t.rowCount(), 0u);
    }
}

TEST(MkmdbErrors, RefusedRecordsLeaveTheTableReadable) {
    testsupport::TempDir dir;
    {
        DatabaseWriter w(dir.file("e.mdb"));
        TableWriter& t = w.addTable({u"T", {Column::of(u"n", Kind::Integer), Column::text(u"s", 255)}});
        t.addRow({std::int64_t{1}, u"one"});
        EXPECT_THROW(t.addRow({std::int64_t{2}}), std::invalid_argument) << "one value short";
        // Nine full Text(255) fields take 4590 bytes, more than a page holds.
        TableWriter& wide = w.addTable({u"W", {Column::text(u"a", 255), Column::text(u"b", 255), Column::text(u"c", 255),
                                               Column::text(u"d", 255), Column::text(u"e", 255), Column::text(u"f", 255),
                                               Column::text(u"g", 255), Column::text(u"h", 255), Column::text(u"i", 255)}});
        const std::u16string full(255, u'w');
        EXPECT_THROW(wide.addRow({full, full, full, full, full, full, full, full, full}), std::invalid_argument);
        wide.addRow({full, null, null, null, null, null, null, null, full});
        t.addRow({std::int64_t{3}, u"three"});
        w.finish();
    }
    mdbread::Database db(dir.file("e.mdb"));
    const auto t = db.table("T");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows.size(), 2u);
    EXPECT_EQ(t->rows[1][1].text, "three");
    ASSERT_TRUE(db.table("W"));
    EXPECT_EQ(db.table("W")->rows.size(), 1u);
}

TEST(MkmdbErrors, TableDescriptionsTheFormatCannotHoldAreRefused) {
    const struct {
        const char* what;
        TableDescription description;
    } cases[] = {
        {"no name", {u"", {Column::of(u"a", Kind::Byte)}}},
        {"no columns", {u"T", {}}},
        {"same column twice, other case", {u"T", {Column::of(u"Name", Kind::Byte), Column::of(u"NAME", Kind::Byte)}}},
        {"text of length 0", {u"T", {Column::text(u"a", 0)}}},
        {"decimal scale above precision", {u"T", {Column::decimal(u"a", 4, 5)}}},
        {"name longer than 64", {std::u16string(65, u'n'), {Column::of(u"a", Kind::Byte)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        DatabaseWriter w(dir.file("e.mdb"));
        EXPECT_THROW(w.addTable(c.description), std::invalid_argument);
    }
}
