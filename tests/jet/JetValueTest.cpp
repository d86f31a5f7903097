// Values of every column kind, read record by record as the program reads
// them: kind and exact value, nulls, record order, long values.

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>

#include "EngineTestSupport.h"
#include "WrittenDatabases.h"
#include "platform/text/CodePage.h"
#include "support/TestSupport.h"

namespace {

using namespace jettest;
using platform::OleArgs;
using platform::Variant;
using Rows = std::vector<std::vector<Variant>>;

// The expected rows stand in record order and each row in column order, so right values in the
// wrong place fail the case.
struct TableCase {
    const char* fixture;
    const char* table;
    Rows rows;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case with it instead of
// dumping the struct's bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.fixture << " " << c.table; }

class JetValueTest : public EngineTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(JetValueTest, ReadsEveryRecordWithItsKindsAndValues) {
    SKIP_WITHOUT_FIXTURES();
    const TableCase& c = GetParam();
    Variant db = openDatabase(testsupport::fixture(c.fixture));
    // Both sides go through describe, which puts the kind before the value, as in "I4 99", so a
    // right number of the wrong kind fails too.
    EXPECT_EQ(describe(readRecords(db, c.table)), describe(c.rows));
    Variant rs = platform::oleCall(db, "OpenRecordset", OleArgs().str(c.table).int32(1));
    EXPECT_EQ(describe(platform::oleGet(rs, "RecordCount")), describe(I4(static_cast<std::int32_t>(c.rows.size()))));
}

// Starts at 1 because the text is handed on as a C string, which a NUL would end; the result has
// 255 code units.
std::u16string allCodeUnitsFrom1To255() {
    std::u16string text;
    // The counter is wider than 8 bits so that it can reach 256 and end the loop.
    for (char16_t c = 1; c <= 255; ++c) text.push_back(c);
    return text;
}

const std::u16string kEveryLatin1Character = allCodeUnitsFrom1To255();

Rows overflowRows() {
    // Records whose bytes were moved to other pages come at their slots:
    // row3 and row5 are read where they stand, not after row7.
    auto row = [](std::initializer_list<std::pair<int, const char16_t*>> values) {
        // A row starts as nine nulls and only the listed columns are filled. The index is the
        // column's place in the record, not the number in the text: "row3col9" stands at index 7.
        std::vector<Variant> r(9, Null());
        for (auto [column, text] : values) r[column] = Str(text);
        return r;
    };
    return {row({{0, u"row1col1"}}),
            row({{0, u"row2col1"}, {1, u"row2col3"}}),
            row({{1, u"row3col3"}, {7, u"row3col9"}}),
            row({{0, u"row4col1"}, {1, u"row4col2"}}),
            row({{1, u"row5col2"}}),
            row({{1, u"row6col2"}, {2, u"row6col3"}}),
            row({{0, u"row7col1"}, {5, u"row7col7"}})};
}

// The second record of types.mdb holds zeros and false, which must come back as values of their
// kinds and not as nulls. Its Table2 has no records, so the reading must give no rows and a
// RecordCount of 0.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, JetValueTest,
    ::testing::Values(
        TableCase{"types.mdb",
                  "Table1",
                  {{Str(u"abcdefg"), Str(u"hijklmnop"), UI1(2), I2(222), I4(333333333), R8(444.555),
                    Date(1974, 9, 21), Cy(35000), Bool(true)},
                   {Str(u"a"), Str(u"b"), UI1(0), I2(0), I4(0), R8(0), Date(1981, 12, 12), Cy(0), Bool(false)}}},
        TableCase{"types.mdb", "Table2", {}},
        TableCase{"numeric.mdb",
                  "test",
                  {{Str(u"some data"), Dec(false, 1, 0), Dec(false, 0, 0), Dec(false, 0, 0), Dec(false, 4, 0),
                    Dec(true, 1, 0), Dec(false, 1, 0)}}},
        TableCase{"fixed-text.mdb",
                  "users",
                  {{I4(1), Str(u"CORE USER"), Str(u" "), Str(u"-1"), Str(u"Core User"), I4(1), I4(16408), I4(-1),
                    Str(u"N"), Date(2009, 11, 5, 23, 41, 28)},
                   {I4(2), Str(u"admin"), Str(u"X03MO1qnZdYdgyfeuILPmQ=="), Str(u"-1"), Str(u"Admin User"), I4(1),
                    I4(81928), I4(120), Str(u"N"), Date(2009, 10, 22, 3, 57, 13)}}},
        TableCase{"unicode-compressed.mdb",
                  "Table",
                  {{I4(1), Str(u"only ascii chars")},
                   {I4(2), Str(u"\u00e4\u00e4kk\u00f6si\u00e4")},
                   {I4(3), Str(u"\u041c\u0438\u0440")},
                   {I4(4), Str(u"\u03f0\u03b1\u1f76 \u03c4\u1f79\u03c4' \u1f10\u03b3\u1f7c "
                                u"\u039a\u1f7b\u03f0\u03bb\u03c9\u03c0\u03b1")},
                   {I4(5), Str(u"\u6f22\u5b57\u4eee\u540d\u4ea4\u3058\u308a\u6587")},
                   {I4(6), Str(u"3L9\u001d52\u0002_AB(\u00a5\u0005!!V")},
                   {I4(7), Str(u"\u00fcmlaut")},
                   {I4(8), Str(kEveryLatin1Character.c_str())}}},
        TableCase{"three-tables.mdb",
                  "Table1",
                  {{I4(0), I4(0), I4(10), Str(u"baz0"), I4(0)},
                   {I4(1), I4(1), I4(11), Str(u"baz11"), I4(0)},
                   {I4(2), I4(1), I4(11), Str(u"baz11-2"), I4(0)},
                   {I4(3), I4(2), I4(13), Str(u"baz13"), I4(0)}}},
        TableCase{"three-tables.mdb",
                  "Table2",
                  {{I4(0), Str(u"foo0")}, {I4(1), Str(u"foo1")}, {I4(2), Str(u"foo2")}}},
        TableCase{"three-tables.mdb",
                  "Table3",
                  {{I4(10), Str(u"bar10")}, {I4(11), Str(u"bar11")}, {I4(12), Str(u"bar12")}, {I4(13), Str(u"bar13")}}},
        TableCase{"deleted-column.mdb",
                  "Table1",
                  {{I4(0), I4(2), Str(u"foo"), Str(u"foo2")}, {I4(3), I4(5), Str(u"bar"), Str(u"bar2")}}},
        TableCase{"overflow-rows.mdb", "Table1", overflowRows()}),
    [](const ::testing::TestParamInfo<TableCase>& info) {
        // The table is part of the name because test names must be unique and one fixture serves
        // several cases: three-tables.mdb with Table1 becomes three_tables_mdb_Table1.
        std::string name = std::string(info.param.fixture) + "_" + info.param.table;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

class JetLongValueTest : public EngineTest {};

// Long values as mkmdb stores them: within the record, in one row of a long
// value page, and over a chain of pages; each is read whole, byte for byte.
TEST_F(JetLongValueTest, ReadsLongValuesWholeWithinTheRecordOnOnePageAndOverSeveralPages) {
    std::vector<mkmdb::Bytes> oles;
    std::vector<std::u16string> memos;
    // A size counts bytes of the OLE value but characters of the memo, so 3000 gives 3000 bytes of
    // the one and 6000 bytes of UTF-16 of the other.
    for (std::size_t size : {std::size_t{1}, std::size_t{200}, std::size_t{3000}, std::size_t{4000}, std::size_t{16175},
                             std::size_t{50000}}) {
        mkmdb::Bytes ole(size);
        for (std::size_t i = 0; i < size; ++i) ole[i] = static_cast<std::uint8_t>(i * 7 + size);
        // Neighbouring bytes differ by 7 modulo 256 and the start depends on the size, so lost or
        // shifted bytes show: size 200 begins 200, 207, 214.
        oles.push_back(ole);
        std::u16string memo;
        // Every third character is an ASCII letter and the rest are U+9577, so the text mixes code
        // units with a zero and a nonzero high byte.
        for (std::size_t i = 0; memo.size() < size; ++i) memo += i % 3 ? u'\u9577' : static_cast<char16_t>(u'a' + i % 26);
        memos.push_back(memo);
    }
    mkmdb::Table t{{u"long", {mkmdb::Column::of(u"id", mkmdb::Kind::LongInteger), mkmdb::Column::of(u"ole", mkmdb::Kind::Ole),
                              mkmdb::Column::memo(u"memo"), mkmdb::Column::memo(u"packed", true)}},
                   {}};
    for (std::size_t i = 0; i < oles.size(); ++i) {
        std::u16string ascii(memos[i].size(), u'x');
        // Steps of 5 pass through all 26 letters before repeating, and i shifts the start: row 1
        // begins "bglq".
        for (std::size_t c = 0; c < ascii.size(); ++c) ascii[c] = static_cast<char16_t>(u'a' + (c * 5 + i) % 26);
        t.rows.push_back({static_cast<std::int64_t>(i), oles[i], memos[i], ascii});
    }
    // This record has no counterpart in oles and memos, so it must stay last: the loop below stops
    // before it and rows.back() checks it.
    t.rows.push_back({std::int64_t{99}, mkmdb::null, mkmdb::null, mkmdb::null});
    testsupport::TempDir dir;
    writeDatabase(dir.file("long.mdb"), mkmdb::Database{{t}, {}, {}});
    const Rows rows = readRecords(openDatabase(dir.file("long.mdb")), "long");
    ASSERT_EQ(rows.size(), t.rows.size());
    for (std::size_t i = 0; i < oles.size(); ++i) {
        SCOPED_TRACE(oles[i].size());
        // Must hold before the next line follows the array pointer.
        ASSERT_EQ(rows[i][1].vt, platform::VT_ARRAY | platform::VT_UI1);
        EXPECT_TRUE(rows[i][1].array->bytes == oles[i]);
        ASSERT_EQ(rows[i][2].vt, platform::VT_BSTR);
        // EXPECT_TRUE keeps a failure from printing texts of up to 50000 characters; the trace
        // above gives the size instead.
        EXPECT_TRUE(rows[i][2].bstr == memos[i]);
        EXPECT_TRUE(rows[i][3].bstr == std::get<std::u16string>(t.rows[i][3]));
    }
    EXPECT_EQ(describe(Rows{rows.back()}), (std::vector<std::vector<std::string>>{{"I4 99", "Null", "Null", "Null"}}));
}

// OLE values of the catalogue of a real file, checked against what
// mdb-export reads: one within a page, one running over four pages.
TEST_F(JetLongValueTest, ReadsOleValuesOfARealFilesCatalogueWhole) {
    SKIP_WITHOUT_FIXTURES();
    Variant db = openDatabase(testsupport::fixture("types.mdb"));
    Variant rs = platform::oleCall(db, "OpenRecordset", OleArgs().str("MSysObjects").int32(1));
    std::map<std::string, std::vector<std::uint8_t>> properties;
    // EOF is tested before the first read, so an empty record set is harmless, and each pass must
    // end in MoveNext or the loop would not end.
    while (!platform::oleGet(rs, "EOF").boolVal) {
        Variant name = platform::oleGet(platform::oleGet(rs, "Fields", OleArgs().str("Name")), "Value");
        Variant value = platform::oleGet(platform::oleGet(rs, "Fields", OleArgs().str("LvProp")), "Value");
        // Entries without properties are left out, so a name's presence in the map also tells that
        // its value was not null.
        if (value.vt != platform::VT_NULL) {
            ASSERT_EQ(value.vt, platform::VT_ARRAY | platform::VT_UI1);
            properties[platform::wideToAnsi(name.bstr)] = value.array->bytes;
        }
        platform::oleProc(rs, "MoveNext");
    }
    // Checked before the lookups below, since operator[] would add an empty value for a missing
    // name.
    ASSERT_TRUE(properties.count("Table2") && properties.count("MSysDb"));
    // The length is checked apart from the hash, so a failure tells a short read from wrong bytes.
    EXPECT_EQ(properties["Table2"].size(), 16175u);
    EXPECT_EQ(fnv1a(properties["Table2"]), 0xb6d3820a5721d801ull);
    EXPECT_EQ(properties["MSysDb"].size(), 92u);
    EXPECT_EQ(fnv1a(properties["MSysDb"]), 0x8d8862b6aae30cadull);
}

// A written database whose memo (stored within its record) is made to refer
// to long value pages appended to the file.
struct MemoLayout {
    const char* name;
    bool oneRow;                  // the whole value in one row, else a chain of rows
    // In a chain each row also carries a 4-byte link, so 4076 is the largest entry: 4076 + 4 fills
    // the 4080 bytes left after the 16-byte page header. The sum includes the two mark bytes of a
    // compressed text.
    std::vector<std::size_t> rows;  // bytes of the value in each row
    bool compressed;
};

void PrintTo(const MemoLayout& layout, std::ostream* os) { *os << layout.name; }

// Writes the low byte first whatever the host's byte order: U+9577 becomes 77 95.
std::string u16le(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Overwrites two bytes in place, low byte first, and drops the bits of v above 16; at + 1 must lie
// within s.
void putU16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void putU32(std::string& s, std::size_t at, std::uint32_t v) {
    putU16(s, at, v & 0xFFFF);
    putU16(s, at + 2, v >> 16);
}

// Builds a page with a single row, set flush against the page's end, with its offset stored at
// byte 14. A row of 3000 bytes starts at 1096. The row may have at most 4080 bytes, or it would
// overwrite the header.
std::string longValuePage(const std::string& row) {
    std::string page(4096, '\0');
    page[0] = 0x01;
    page[1] = 0x01;
    std::memcpy(&page[4], "LVAL", 4);
    putU16(page, 12, 1);
    const std::size_t start = page.size() - row.size();
    putU16(page, 14, static_cast<std::uint32_t>(start));
    page.replace(start, row.size(), row);
    return page;
}

class JetMemoLayoutTest : public EngineTest, public ::testing::WithParamInterface<MemoLayout> {};

// Writes a database with a short memo, patches the memo's reference in the file's bytes, appends
// pages holding a longer value, and reads the result through the engine.
TEST_P(JetMemoLayoutTest, ReadsAMemoWholeFromItsLongValuePages) {
    const MemoLayout& layout = GetParam();
    std::size_t total = 0;
    for (std::size_t n : layout.rows) total += n;
    std::u16string text;
    std::string stored;
    if (layout.compressed) {
        while (stored.size() + 2 < total) stored.push_back(static_cast<char>('a' + stored.size() % 26));
        // Each ASCII byte becomes one character. This comes before the mark is inserted, since the
        // mark counts towards the total but is not part of the text: 6076 stored bytes give 6074
        // characters.
        text.assign(stored.begin(), stored.end());
        stored.insert(0, "\xFF\xFE");
    } else {
        // Each character takes two bytes, so the total must be even for the size check below to
        // hold: 9576 bytes give 4788 characters.
        const std::u16string pattern = u"\u9577\u3044\u30e1\u30e2 ";
        while (text.size() * 2 < total) text.push_back(pattern[text.size() % pattern.size()]);
        stored = u16le(text);
    }
    ASSERT_EQ(stored.size(), total);

    testsupport::TempDir dir;
    // The decimal column beside the memo shows at the end that patching the memo left the rest of
    // the record readable.
    mkmdb::Table t{{u"test", {mkmdb::Column::memo(u"memo"), mkmdb::Column::decimal(u"d", 18, 0)}}, {}};
    t.rows.push_back({u"some data", mkmdb::Decimal::parse("1")});
    std::string file = writeDatabase(dir.file("written.mdb"), mkmdb::Database{{t}, {}, {}});
    // The memo's 12 bytes of length (bit 31: within the record) and place,
    // then its text.
    const std::string inlineMemo = std::string("\x12\x00\x00\x80", 4) + std::string(8, '\0') + u16le(u"some data");
    const std::size_t at = file.find(inlineMemo);
    ASSERT_NE(at, std::string::npos);
    // A second match would leave it open which of the two is the memo's reference.
    ASSERT_EQ(file.find(inlineMemo, at + 1), std::string::npos);
    // Pages count from 0, so the number of pages in the file is also the number of the first one
    // appended: after 40 pages comes page 40.
    const auto firstPage = static_cast<std::uint32_t>(file.size() / 4096);
    // Replaces the whole length word, which also clears bit 31, so the value is no longer sought
    // within the record. The old text stays behind the reference, unused.
    putU32(file, at, static_cast<std::uint32_t>(total) | (layout.oneRow ? 0x40000000u : 0));
    // The page number sits above a low byte that holds the row, here row 0: page 40 gives 0x2800.
    putU32(file, at + 4, firstPage << 8);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
        std::string row = stored.substr(offset, layout.rows[i]);
        offset += layout.rows[i];
        if (!layout.oneRow) {
            std::string link(4, '\0');
            // The link names the next page and stays 0 in the last row, which ends the chain: from
            // page 40 on, three rows link to 41, 42 and 0. This relies on the pages being appended
            // in order without gaps.
            if (i + 1 < layout.rows.size()) putU32(link, 0, (firstPage + static_cast<std::uint32_t>(i) + 1) << 8);
            row.insert(0, link);
        }
        file += longValuePage(row);
    }
    testsupport::writeFile(dir.file("memo.mdb"), file);

    Variant db = openDatabase(dir.file("memo.mdb"));
    const Rows rows = readRecords(db, "test");
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_EQ(rows[0][0].vt, platform::VT_BSTR);
    // Comparing the sizes first makes a failure show how much was read, which the comparison below
    // does not print.
    EXPECT_EQ(rows[0][0].bstr.size(), text.size());
    EXPECT_TRUE(rows[0][0].bstr == text);
    EXPECT_EQ(describe(rows[0][1]), describe(Dec(false, 1, 0)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, JetMemoLayoutTest,
                         ::testing::Values(MemoLayout{"OneRow", true, {3000}, false},
                                           MemoLayout{"ThreePages", false, {4000, 4076, 1500}, false},
                                           MemoLayout{"CompressedOverTwoPages", false, {4076, 2000}, true}),
                         [](const ::testing::TestParamInfo<MemoLayout>& info) { return info.param.name; });

}  // namespace
