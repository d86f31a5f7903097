// Files written by mkmdb, read back through libmdb: every column kind, empty
// fields, long values on one page and over several, many pages of records.

#include "MdbRead.h"
#include "mkmdb/Database.h"
#include "mkmdb/Sample.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace mkmdb;

namespace {

std::string utf16le(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        out += char(c & 0xFF);
        out += char(c >> 8);
    }
    return out;
}

std::string bytesOf(const Bytes& b) { return std::string(b.begin(), b.end()); }

Bytes pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = std::uint8_t(i * 7 + i / 251);
    return b;
}

std::u16string longText(std::size_t n) {
    std::u16string s;
    for (std::size_t i = 0; i < n; ++i) s += char16_t(u'a' + i % 26);
    return s;
}

// How a Memo or OLE field points to its value: the top bits of its first word.
enum class Storage { Inline, OnePage, Chained, NotLong };

Storage storageOf(const mdbread::Field& f) {
    if (f.bytes.size() < 4) return Storage::NotLong;
    const auto flagsByte = static_cast<unsigned char>(f.bytes[3]);
    return (flagsByte & 0x80) ? Storage::Inline : (flagsByte & 0x40) ? Storage::OnePage : Storage::Chained;
}

struct Case {
    const char* what;
    Column column;
    Value value;
    std::string text;       // what libmdb makes of it
    std::string bytes = {}; // the stored bytes, where the test looks at them
    Storage storage = Storage::NotLong;
};

std::vector<Case> cases() {
    const std::u16string memoOnePage = longText(1500);   // 3000 bytes: one long value page
    const std::u16string memoChained = longText(20000);  // 40000 bytes: ten pages
    const Bytes oleOnePage = pattern(3000), oleChained = pattern(50000);
    return {
        {"yes", Column::of(u"yes", Kind::YesNo), true, "1"},
        {"no", Column::of(u"no", Kind::YesNo), false, "0"},
        {"byte", Column::of(u"byte", Kind::Byte), std::int64_t{255}, "255"},
        {"integer", Column::of(u"integer", Kind::Integer), std::int64_t{-32768}, "-32768"},
        {"long", Column::of(u"long", Kind::LongInteger), std::int64_t{2147483647}, "2147483647"},
        {"currency", Column::of(u"currency", Kind::Currency), Currency{-123456789}, "-12345.6789"},
        {"single", Column::of(u"single", Kind::Single), 1.5, "1.5"},
        {"double", Column::of(u"double", Kind::Double), -12345.875, "-12345.875"},
        {"date", Column::of(u"date", Kind::DateTime), Date{45292.75}, "2024-01-01 18:00:00"},
        {"date origin", Column::of(u"origin", Kind::DateTime), 0.0, "1899-12-30 00:00:00"},
        {"text", Column::text(u"text", 10), u"Hello", "Hello", utf16le(u"Hello")},
        {"text compressed", Column::text(u"packed", 50, true), u"hello world", "hello world",
         "\xFF\xFEhello world"},
        {"text compressed, mixed", Column::text(u"mixed", 50, true), u"abcd日本efgh", "abcd日本efgh",
         std::string("\xFF\xFE" "abcd\0\xE5\x65\x2C\x67\0efgh", 16)},
        {"text not compressible", Column::text(u"wide", 50, true), u"Āx\u0100yz", "Āx\u0100yz",
         utf16le(u"Āx\u0100yz")},
        {"text Japanese", Column::text(u"japanese", 20), u"日本語のテキスト", "日本語のテキスト",
         utf16le(u"日本語のテキスト")},
        {"text empty", Column::text(u"empty", 5), u"", "", ""},
        {"memo inline", Column::memo(u"memo"), u"short memo", "short memo", {}, Storage::Inline},
        {"memo compressed", Column::memo(u"memoPacked", true), u"packed memo", "packed memo", {}, Storage::Inline},
        {"memo one page", Column::memo(u"memo1"), memoOnePage, utf8(memoOnePage), {}, Storage::OnePage},
        {"memo chained", Column::memo(u"memoN"), memoChained, utf8(memoChained), {}, Storage::Chained},
        {"ole inline", Column::of(u"ole", Kind::Ole), Bytes{1, 0, 2}, {}, std::string("\x01\x00\x02", 3)},
        {"ole one page", Column::of(u"ole1", Kind::Ole), oleOnePage, {}, bytesOf(oleOnePage)},
        {"ole chained", Column::of(u"oleN", Kind::Ole), oleChained, {}, bytesOf(oleChained)},
        {"binary", Column{u"binary", Kind::Binary, 8}, Bytes{0, 255, 7}, {}, std::string("\x00\xFF\x07", 3)},
        {"guid", Column::of(u"guid", Kind::ReplicationId), u"{12345678-9ABC-DEF0-1122-334455667788}",
         "{12345678-9ABC-DEF0-1122334455667788}",
         "\x78\x56\x34\x12\xBC\x9A\xF0\xDE\x11\x22\x33\x44\x55\x66\x77\x88"},
        {"decimal", Column::decimal(u"decimal", 10, 3), u"-1234.5", "-1234.500"},
        {"decimal 28 digits", Column::decimal(u"decimal28", 28, 0), Decimal::parse("9999999999999999999999999999"),
         "9999999999999999999999999999"},
        {"decimal from integer", Column::decimal(u"decimalInt", 18, 4), std::int64_t{42}, "42.0000"},
    };
}

}  // namespace

TEST(MkmdbRoundTrip, EveryKindReadsBackWithItsValueAndEmpty) {
    const auto all = cases();
    Table table{{u"Kinds", {}}, {Row{}, Row{}}};
    for (const Case& c : all) {
        table.description.columns.push_back(c.column);
        table.rows[0].push_back(c.value);
        table.rows[1].push_back(null);
    }
    testsupport::TempDir dir;
    write(dir.file("kinds.mdb"), Database{{table}, {}, {}});

    mdbread::Database db(dir.file("kinds.mdb"));
    ASSERT_TRUE(db.opened());
    const auto read = db.table("Kinds");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->columns.size(), all.size());
    ASSERT_EQ(read->rows.size(), 2u);
    EXPECT_EQ(read->declaredRows, 2);

    for (std::size_t i = 0; i < all.size(); ++i) {
        const Case& c = all[i];
        SCOPED_TRACE(c.what);
        const mdbread::Field& f = read->rows[0][i];
        EXPECT_EQ(read->columns[i].name, utf8(c.column.name));
        EXPECT_FALSE(f.null);
        if (!c.text.empty() || c.bytes.empty()) {
            EXPECT_EQ(f.text, c.text);
        }
        if (!c.bytes.empty() || c.column.kind == Kind::Text) {
            EXPECT_EQ(f.bytes, c.bytes);
        }
        if (c.storage != Storage::NotLong) {
            EXPECT_EQ(storageOf(f), c.storage);
        }

        const mdbread::Field& empty = read->rows[1][i];
        if (c.column.kind == Kind::YesNo) {
            EXPECT_EQ(empty.text, "0");  // no null: the bit is the value
        } else {
            EXPECT_TRUE(empty.null);
        }
    }
}

TEST(MkmdbRoundTrip, DecimalColumnKeepsPrecisionAndScale) {
    testsupport::TempDir dir;
    write(dir.file("d.mdb"), Database{{{{u"D", {Column::decimal(u"x", 12, 5)}}, {}}}, {}, {}});
    mdbread::Database db(dir.file("d.mdb"));
    const auto read = db.table("D");
    ASSERT_TRUE(read);
    // libmdb 1.0 files precision under col_scale and scale under col_prec.
    EXPECT_EQ(read->columns[0].scale, 12);
    EXPECT_EQ(read->columns[0].precision, 5);
    EXPECT_EQ(read->columns[0].size, 17);
}

TEST(MkmdbRoundTrip, TextBeyondTheBasicPlaneIsStoredAsSurrogatePairs) {
    const std::u16string text = u16("a😀b");
    testsupport::TempDir dir;
    write(dir.file("e.mdb"), Database{{{{u"E", {Column::text(u"x", 10, true)}}, {{text}}}}, {}, {}});
    mdbread::Database db(dir.file("e.mdb"));
    const auto read = db.table("E");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->rows.size(), 1u);
    EXPECT_EQ(read->rows[0][0].bytes, utf16le(text));
}

TEST(MkmdbRoundTrip, RecordsOverManyPagesComeBackInOrder) {
    // The sample mix, and wide records that take a page for every two, so
    // that the table's pages outgrow an inline usage map.
    constexpr std::uint64_t SampleRecords = 3000;
    constexpr std::int64_t WideRecords = 1200;
    testsupport::TempDir dir;
    {
        DatabaseWriter w(dir.file("many.mdb"));
        TableDescription wide{u"wide", {Column::of(u"n", Kind::LongInteger)}};
        for (char16_t c = u'a'; c <= u'd'; ++c) wide.columns.push_back(Column::text(std::u16string(1, c), 255));
        TableWriter& t = w.addTable(wide);
        TableWriter& big = w.addTable(sample::bigTableDescription());
        // Both tables at once: their pages interleave in the file.
        std::vector<Value> record;
        for (std::uint64_t i = 0; i < SampleRecords; ++i) {
            sample::bigTableRecord(i, record);
            big.addRow(record);
            if (std::int64_t n = std::int64_t(i); n < WideRecords) {
                const std::u16string s(250, char16_t(u'A' + n % 26));
                t.addRow({n, s, s, s, s});
            }
        }
        t.close();  // written now; the sample table is still open
        EXPECT_THROW(t.addRow({std::int64_t{0}, null, null, null, null}), std::logic_error);
        w.finish();
    }
    mdbread::Database db(dir.file("many.mdb"));
    const auto big = db.table("big");
    ASSERT_TRUE(big);
    ASSERT_EQ(big->rows.size(), SampleRecords);
    std::vector<Value> expected;
    for (std::uint64_t i = 0; i < SampleRecords; ++i) {
        sample::bigTableRecord(i, expected);
        const auto& row = big->rows[i];
        ASSERT_EQ(row[0].text, std::to_string(i + 1));
        ASSERT_EQ(row[2].null, std::holds_alternative<std::monostate>(expected[2])) << i;
        ASSERT_EQ(row[6].text, std::get<bool>(expected[6]) ? "1" : "0") << i;
        const auto* note = std::get_if<std::u16string>(&expected[8]);
        ASSERT_EQ(row[8].null, note == nullptr) << i;
        if (note) {
            ASSERT_EQ(row[8].text, utf8(*note)) << i;
        }
        const auto* remark = std::get_if<std::u16string>(&expected[9]);
        ASSERT_EQ(row[9].null, remark == nullptr) << i;
        if (remark) {
            ASSERT_EQ(row[9].text, utf8(*remark)) << i;
        }
    }

    const auto wide = db.table("wide");
    ASSERT_TRUE(wide);
    ASSERT_EQ(wide->rows.size(), std::size_t(WideRecords));
    for (std::int64_t n = 0; n < WideRecords; ++n) {
        ASSERT_EQ(wide->rows[std::size_t(n)][0].text, std::to_string(n));
        ASSERT_EQ(wide->rows[std::size_t(n)][4].text, std::string(250, char('A' + n % 26)));
    }
}

TEST(MkmdbRoundTrip, DefinitionOfManyColumnsGoesOnOverPages) {
    // 255 columns take some 8 KB of definition: three pages.
    TableDescription description{u"Wide", {}};
    Row row;
    for (int i = 0; i < 255; ++i) {
        const std::u16string name = u"column_" + u16(std::to_string(i));
        description.columns.push_back(i % 2 ? Column::of(name, Kind::Byte) : Column::text(name, 4));
        row.push_back(i % 2 ? Value{std::int64_t(i)} : Value{u16(std::to_string(i))});
    }
    testsupport::TempDir dir;
    write(dir.file("cols.mdb"), Database{{{description, {row}}}, {}, {}});
    mdbread::Database db(dir.file("cols.mdb"));
    const auto read = db.table("Wide");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->columns.size(), 255u);
    ASSERT_EQ(read->rows.size(), 1u);
    for (int i = 0; i < 255; ++i) {
        EXPECT_EQ(read->columns[std::size_t(i)].name, "column_" + std::to_string(i));
        EXPECT_EQ(read->rows[0][std::size_t(i)].text, std::to_string(i));
    }
}

// For tests of damaged files: a table whose map of used pages names pages
// past the end of the file. Its definition and catalogue row are whole, but
// none of its records can be read; its twin without the flag reads whole.
TEST(MkmdbRoundTrip, ATableWhosePagesLieOutsideTheFile) {
    auto table = [](std::u16string name, bool outside) {
        Table t{{std::move(name), {Column::of(u"id", Kind::LongInteger)}}, {}};
        t.description.pagesOutsideTheFile = outside;
        for (std::int64_t i = 0; i < 500; ++i) t.rows.push_back({i});
        return t;
    };
    testsupport::TempDir dir;
    write(dir.file("cut.mdb"), Database{{table(u"outside", true), table(u"inside", false)}, {}, {}});
    mdbread::Database db(dir.file("cut.mdb"));
    ASSERT_TRUE(db.opened());
    const auto inside = db.table("inside");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->rows.size(), 500u);
    const auto outside = db.table("outside");
    if (outside) {
        EXPECT_EQ(outside->declaredRows, 500);
        EXPECT_TRUE(outside->rows.empty());
    }
}
