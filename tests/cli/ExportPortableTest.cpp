// tabulon-export --portable: every kind of value as the same bytes in every
// locale, reading back (by Python, not by the program) to the value the
// file holds; the TSV with every field in its column, the CSV, --all.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "cli/CommandRun.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

// Four records: extremes in the first two, then Nulls, then values whose text is easy to get
// wrong. expectedTsv() spells out the same records by hand, so a change to a value or to the
// column order here has to be made there too, and in the row and column numbers that
// EveryKindOfValue indexes.
mkmdb::Table everyKind() {
    using namespace mkmdb;
    Table t{{u"全種類",
             {Column::of(u"yes", Kind::YesNo), Column::of(u"byte", Kind::Byte), Column::of(u"int", Kind::Integer),
              Column::of(u"long", Kind::LongInteger), Column::of(u"money", Kind::Currency),
              Column::of(u"single", Kind::Single), Column::of(u"double", Kind::Double),
              Column::of(u"when", Kind::DateTime), Column::text(u"text", 50), Column::memo(u"memo"),
              Column::of(u"ole", Kind::Ole), Column{u"bin", Kind::Binary, 16}, Column::of(u"guid", Kind::ReplicationId),
              Column::decimal(u"dec", 28, 4)}},
            {}};
    // Currency counts ten-thousandths, so the lowest 64-bit integer prints as
    // -922337203685477.5808. A date before day 0 (1899-12-30) counts its whole days back but its
    // fraction forward: -36522.5 is 1800-01-01 at 12:00, where plain subtraction would give noon
    // of the day before.
    t.rows.push_back({true, std::int64_t{255}, std::int64_t{-32768}, std::int64_t{-2147483648LL},
                      Currency{std::numeric_limits<std::int64_t>::min()}, 0.1, 1.0 / 3, Date{-36522.5},
                      u"日本語\tタブ", u"一行目\r\n二行目\\", Bytes{0x00, 0x01, 0xFE, 0xFF}, Bytes{0xAB, 0xCD},
                      Guid::parse("{0123ABCD-89AB-CDEF-0123-456789ABCDEF}"),
                      Decimal::parse("-12345678901234567890.1234")});
    // The long memo and OLE value (3000 characters, 5000 bytes) show whether anything is cut off.
    // The text is empty rather than Null, so it has to stay empty when a marker for Null is asked
    // for.
    t.rows.push_back({false, std::int64_t{0}, std::int64_t{32767}, std::int64_t{2147483647},
                      Currency{std::numeric_limits<std::int64_t>::max()}, double(FLT_MAX), 1e20, Date{2593389.75},
                      u"", std::u16string(3000, u'長'), Bytes(5000, 0x5A), Bytes{0x00},
                      Guid::parse("{00000000-0000-0000-0000-000000000000}"), Decimal::parse("0.0001")});
    // Date{0.25} is a quarter of day 0: its text is the time alone, 06:00:00. With false in the
    // first column, twelve of the fourteen fields are Null.
    t.rows.push_back({false, null, null, null, null, null, null, Date{0.25}, null, null, null, null, null, null});
    // 16777217 is 2^24 + 1, which a Single cannot hold, so 16777216 is expected back. A date with
    // no fraction (45351.0) shows its day alone, 2024-02-29, the text 00123 keeps its zeros, and
    // the memo holds a backslash and N, the same characters that later serve as the Null marker.
    t.rows.push_back({false, std::int64_t{7}, std::int64_t{-1}, std::int64_t{0}, Currency{12345}, 16777217.0,
                      std::numeric_limits<double>::denorm_min(), Date{45351.0}, u"00123", u"\\N", null, null, null,
                      Decimal::parse("100")});
    return t;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The table's TSV in the portable style, with `n` for a Null.
std::string expectedTsv(const std::string& n) {
    // The marker goes in as it is, while a backslash in a value is doubled, so the last record's
    // memo differs from a Null written as \N. With an empty marker, a Null and an empty text look
    // alike. The Decimal column keeps its four places: 100 is written 100.0000.
    return "yes\tbyte\tint\tlong\tmoney\tsingle\tdouble\twhen\ttext\tmemo\tole\tbin\tguid\tdec\r\n"
           "true\t255\t-32768\t-2147483648\t-922337203685477.5808\t0.1\t0.3333333333333333\t1800-01-01 12:00:00\t"
           "日本語\\tタブ\t一行目\\r\\n二行目\\\\\t0001feff\tabcd\t{0123ABCD-89AB-CDEF-0123-456789ABCDEF}\t"
           "-12345678901234567890.1234\r\n"
           "false\t0\t32767\t2147483647\t922337203685477.5807\t3.4028235e+38\t1e+20\t9000-06-15 18:00:00\t\t" +
           repeat("長", 3000) + "\t" + repeat("5a", 5000) +
           "\t00\t{00000000-0000-0000-0000-000000000000}\t0.0001\r\n"
           "false\t" + n + "\t" + n + "\t" + n + "\t" + n + "\t" + n + "\t" + n + "\t06:00:00\t" + n + "\t" + n + "\t" +
           n + "\t" + n + "\t" + n + "\t" + n + "\r\n"
           "false\t7\t-1\t0\t1.2345\t16777216\t5e-324\t2024-02-29\t00123\t\\\\N\t" + n + "\t" + n + "\t" + n +
           "\t100.0000\r\n";
}

// dir has to stay declared before db: members are initialised in the order of their declaration,
// and db's initialiser writes its file into dir. GoogleTest builds a new fixture for each test, so
// each gets a database of its own.
class ExportPortableTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string db = [this] {
        const std::string path = dir.file("kinds.mdb");
        mkmdb::write(path, mkmdb::Database{{everyKind()}, {}, {}});
        return path;
    }();
};

TEST_F(ExportPortableTest, EveryKindOfValue) {
    const Outcome plain = runExport({QStringLiteral("--portable"), q(db), QStringLiteral("全種類")});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, expectedTsv(""));
    EXPECT_EQ(plain.err, "");
    const Outcome marked = runExport({QStringLiteral("--portable"), QStringLiteral("--null"), QStringLiteral("\\N"),
                                      q(db), QStringLiteral("全種類")});
    EXPECT_EQ(marked.status, 0) << marked.err;
    EXPECT_EQ(marked.out, expectedTsv("\\N"));
    // Read back: every field in its column, the escapes undone, \N a Null
    // and "\N" of the memo a text.
    const std::string file = dir.file("marked.tsv");
    testsupport::writeFile(file, marked.out);
    // The marker is passed on so that a Null comes back as nullopt and an empty text as an empty
    // string. Row 0 is the header, so rows 1 to 4 are the records of everyKind(), and column 8 is
    // the text.
    const Rows rows = readBack({QStringLiteral("tsv"), q(file), QStringLiteral("\\N")});
    // An ASSERT, because the lines below index up to row 4.
    ASSERT_EQ(rows.size(), 5u);
    for (const auto& row : rows) EXPECT_EQ(row.size(), 14u);
    EXPECT_EQ(rows[1][8], "日本語\tタブ");
    EXPECT_EQ(rows[1][9], "一行目\r\n二行目\\");
    EXPECT_EQ(rows[2][8], "");
    EXPECT_EQ(rows[3][1], std::nullopt);
    EXPECT_EQ(rows[4][9], "\\N");
}

// The same bytes in every locale, whatever the window's texts do there.
TEST_F(ExportPortableTest, TheSameBytesInEveryLocale) {
    // The order counts: the window texts of the first three are compared by index at the end. The
    // empty entry is not looked up with haveLocale(), so it cannot cause the skip.
    const std::vector<std::string> locales = {"ja_JP.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", ""};
    for (const std::string& locale : locales)
        if (!locale.empty() && !haveLocale(locale)) GTEST_SKIP() << "the locale " << locale << " is not generated";
    struct Style {
        const char* what;
        QStringList options;
    } styles[] = {
        {"TSV", {"--portable"}},
        {"CSV", {"--portable", "--csv"}},
        {"quoted CSV with semicolons", {"--portable", "--csv", "--quote-text", "--delimiter", ";"}},
    };
    // Numbers the --all folders across styles and locales, all-0 to all-11, so that no run meets
    // the files of an earlier one.
    int run = 0;
    for (const Style& style : styles) {
        SCOPED_TRACE(style.what);
        std::string first;
        for (const std::string& locale : locales) {
            SCOPED_TRACE("LANG=" + locale);
            const QProcessEnvironment env = localeEnvironment(locale);
            const Outcome r = runExportIn(env, style.options + QStringList{q(db), QStringLiteral("全種類")});
            EXPECT_EQ(r.status, 0) << r.err;
            // The output under ja_JP.UTF-8, the first in the list, becomes the yardstick for the
            // other locales of this style.
            if (first.empty()) first = r.out;
            EXPECT_EQ(r.out, first);
            // --all writes the same bytes into its files.
            const std::string folder = dir.file("all-" + std::to_string(run++));
            const Outcome all = runExportIn(env, style.options + QStringList{QStringLiteral("--all"), q(folder), q(db)});
            EXPECT_EQ(all.status, 0) << all.err;
            const bool csv = style.options.contains(QStringLiteral("--csv"));
            EXPECT_EQ(testsupport::readFile(folder + "/全種類" + (csv ? ".csv" : ".tsv")), first);
        }
        // Only the plain TSV style has a single option, and expectedTsv() describes just that
        // form. The CSV styles are held to being equal across locales, not to a fixed text.
        if (style.options.size() == 1) {
            EXPECT_EQ(first, expectedTsv(""));
        }
    }
    // The window's texts do change with the locale (so the locales took hold).
    std::vector<std::string> window;
    for (const std::string& locale : locales)
        window.push_back(runExportIn(localeEnvironment(locale), {q(db), QStringLiteral("全種類")}).out);
    EXPECT_NE(window[0], window[1]);
    EXPECT_NE(window[1], window[2]);
    EXPECT_NE(window[0], window[2]);
}

// Doubles and singles at the edges of their precision, and from bit
// patterns of every exponent: Python's float() of each field gives the
// stored bits.
TEST_F(ExportPortableTest, EveryNumberReadsBackToItsBits) {
    using namespace mkmdb;
    // 9007199254740992 is 2^53, from where neighbouring doubles lie 2 apart, and
    // 1.0000000000000002 is the next double after 1. -0.0 is listed because its sign is a bit that
    // a comparison of values would miss.
    std::vector<double> doubles = {0.1, 0.2, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, M_PI, M_E, 1e15, 1e16, 1e21, 1e22, 1e23,
                                   9007199254740992.0, 9007199254740994.0, 123456789.12345679, DBL_MAX, DBL_MIN,
                                   std::numeric_limits<double>::denorm_min(), -0.0, 0.0, -1.5, 100.0, 1e-7,
                                   0.000123456789012345678, 4.35, 2.675, 1.0000000000000002, 0.9999999999999999};
    std::vector<float> singles = {0.1f, 1.0f / 3, FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
                                  16777216.0f, 3.14159274f, -0.0f, 1e-7f, 0.3f, 65504.0f, 1.00000012f};
    // A fixed seed gives the same values in each run, so a failure can be repeated. It must not be
    // zero, since shifts and xors of zero stay zero.
    std::uint64_t seed = 0x9E3779B97F4A7C15u;
    auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    while (doubles.size() < 600) {
        double d;
        const std::uint64_t bits = next();
        std::memcpy(&d, &bits, 8);
        // About one pattern in 2048 has the exponent of an infinity or NaN and is dropped, which
        // is why the loop runs until the list has its size and not for a fixed number of draws.
        if (std::isfinite(d)) doubles.push_back(d);
    }
    // Both lists need the same length, since record i pairs doubles[i] with singles[i].
    while (singles.size() < doubles.size()) {
        float f;
        const auto bits = static_cast<std::uint32_t>(next());
        std::memcpy(&f, &bits, 4);
        if (std::isfinite(f)) singles.push_back(f);
    }
    Table t{{u"numbers", {Column::of(u"d", Kind::Double), Column::of(u"f", Kind::Single)}}, {}};
    std::ofstream dHex(dir.file("d.hex")), fHex(dir.file("f.hex"));
    // Gives the bytes in memory order: on a little-endian machine the double 1.0 becomes
    // 000000000000f03f. The files get one line a record, in the order of the records, so line and
    // field can be matched.
    auto hex = [](const void* p, std::size_t n) {
        std::string out;
        char buf[3];
        for (std::size_t i = 0; i < n; ++i) {
            std::snprintf(buf, sizeof buf, "%02x", static_cast<const unsigned char*>(p)[i]);
            out += buf;
        }
        return out;
    };
    for (std::size_t i = 0; i < doubles.size(); ++i) {
        // Widening a float to double is exact, so the single loses no bit on its way into the row.
        t.rows.push_back({doubles[i], double(singles[i])});
        dHex << hex(&doubles[i], 8) << "\n";
        fHex << hex(&singles[i], 4) << "\n";
    }
    // Closing writes out what is still buffered; the files are read by another process further
    // down.
    dHex.close();
    fHex.close();
    const std::string path = dir.file("numbers.mdb");
    write(path, Database{{t}, {}, {}});
    const std::string csv = dir.file("numbers.csv");
    const Outcome r = runExport({QStringLiteral("--csv"), QStringLiteral("--portable"), q(path),
                                 QStringLiteral("numbers"), q(csv)});
    ASSERT_EQ(r.status, 0) << r.err;
    // 600 is the size both lists were filled to above, so a change there changes this answer too.
    EXPECT_EQ(readBackText({QStringLiteral("numbers"), q(csv), QStringLiteral("0"), QStringLiteral("d"),
                            q(dir.file("d.hex"))}),
              "ok 600\n");
    EXPECT_EQ(readBackText({QStringLiteral("numbers"), q(csv), QStringLiteral("1"), QStringLiteral("f"),
                            q(dir.file("f.hex"))}),
              "ok 600\n");
}

// --portable with an encoding: the UTF-8 texts converted, what the
// encoding lacks counted as always.
TEST_F(ExportPortableTest, InAnEncoding) {
    const Outcome utf16 = runExport({QStringLiteral("--portable"), QStringLiteral("--encoding"),
                                     QStringLiteral("UTF-16LE"), q(db), QStringLiteral("全種類")});
    EXPECT_EQ(utf16.status, 0) << utf16.err;
    // out holds bytes, so its length is halved to count UTF-16 units. Without a byte order mark
    // fromUtf16 takes the machine's own byte order, so reading UTF-16LE this way needs a
    // little-endian host.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.out.data()),
                                 static_cast<qsizetype>(utf16.out.size() / 2))
                  .toStdString(),
              expectedTsv(""));
    const Outcome latin = runExport({QStringLiteral("--portable"), QStringLiteral("--encoding"),
                                     QStringLiteral("ISO-8859-1"), q(db), QStringLiteral("全種類")});
    // Characters that had to be replaced are no failure: the status stays 0 and their count goes
    // to the error output.
    EXPECT_EQ(latin.status, 0);
    // 日本語 タブ 一行目 二行目 (11) and 3000 長.
    EXPECT_EQ(latin.err, "ISO-8859-1 で表せない 3011 文字を \"?\" に置き換えました\n");
}

}  // namespace
