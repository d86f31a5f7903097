// tabulon-export --jsonl: a JSON object per record, read back by Python's
// json: every line an object with the field names as keys in column order,
// each value of its JSON type; UTF-8 in every locale; --all writes a .jsonl
// file per table.

#include <gtest/gtest.h>

#include <QJsonArray>

#include <cmath>

#include "cli/CommandRun.h"
#include "cli/TypedTables.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

// A field as Python reads it: the key, the type of the value (bool, int,
// float, str, NoneType) and its text (a float as repr()).
struct Field {
    // The type is kept beside the text because the text alone is ambiguous: the integer 1 and the
    // string "1" both read as 1, and a null and an empty string both have empty text.
    std::string key, type, value;
    bool operator==(const Field&) const = default;
};
using Line = std::vector<Field>;

// Expects an array of lines, each an array of [key, type, value] triples. Qt's toArray() gives an
// empty array for any other kind of value, so a result of another shape shows up as too few lines
// or fields rather than as a crash.
std::vector<Line> linesOf(const QJsonValue& read) {
    std::vector<Line> out;
    for (const QJsonValue& line : read.toArray()) {
        // Added before its fields are read, so an object without fields still counts as a line.
        out.emplace_back();
        for (const QJsonValue& f : line.toArray()) {
            const QJsonValue v = f[2];
            // Numbers go through toInteger(), which returns 0 for one with a fraction, so floats
            // have to arrive as strings. A null is neither bool nor number and falls through to
            // toString(), which gives "".
            std::string text = v.isBool() ? (v.toBool() ? "true" : "false")
                               : v.isDouble() ? std::to_string(v.toInteger())
                                              : v.toString().toStdString();
            out.back().push_back({f[0].toString().toStdString(), f[1].toString().toStdString(), text});
        }
    }
    return out;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// In the column order of the table. kindsLine() pairs keys with values by position, so a column
// added, removed or moved there needs the same change here and in each expected line.
const char* const kKeys[] = {"yes", "byte", "int", "long", "money", "single", "double",
                             "when", "text", "memo", "ole", "bin", "guid", "dec"};

// A line of the every-kind table from the type and text of each field.
Line kindsLine(const std::vector<std::pair<std::string, std::string>>& fields) {
    Line line;
    for (std::size_t c = 0; c < fields.size(); ++c) line.push_back({kKeys[c], fields[c].first, fields[c].second});
    return line;
}

// gtest builds a new fixture for each test, so each one has its own folder and database.
class ExportJsonLinesTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Initialized after dir, which the lambda uses: members are built in declaration order, so dir
    // must stay above it.
    std::string db = [this] {
        const std::string path = dir.file("typed.mdb");
        writeTypedTables(path);
        return path;
    }();
};

TEST_F(ExportJsonLinesTest, EveryValueAsItsJsonType) {
    const std::string out = dir.file("kinds.jsonl");
    const Outcome r = runExport({QStringLiteral("--jsonl"), q(db), QStringLiteral("全種類"), q(out)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The empty text is what linesOf() makes of a null; only the type separates it from str("").
    const std::pair<std::string, std::string> null{"NoneType", ""};
    auto str = [](const std::string& text) { return std::pair<std::string, std::string>{"str", text}; };
    auto integer = [](const std::string& text) { return std::pair<std::string, std::string>{"int", text}; };
    auto real = [](const std::string& text) { return std::pair<std::string, std::string>{"float", text}; };
    auto boolean = [](bool value) { return std::pair<std::string, std::string>{"bool", value ? "true" : "false"}; };
    // Money and decimal values are strings, which keeps all their digits: -922337203685477.5808
    // has 19, more than a double can hold. A single has the shortest digits that identify it as a
    // single, 0.1 and not 0.10000000149011612. A date at midnight has no time part, and 06:00:00
    // stands without a date. Binary values are hex, two digits a byte, so 5000 times "5a" is 5000
    // bytes.
    const std::vector<Line> expected = {
        kindsLine({boolean(true), integer("255"), integer("-32768"), integer("-2147483648"), str("-922337203685477.5808"),
                   real("0.1"), real("0.3333333333333333"), str("1800-01-01 12:00:00"), str("00123"),
                   str("一行目\r\n二行目\t\"引用\"\\ _x000D_"), str("0001feff"), str("abcd"),
                   str("{0123ABCD-89AB-CDEF-0123-456789ABCDEF}"), str("-12345678901234567890.1234")}),
        kindsLine({boolean(false), integer("0"), integer("32767"), integer("2147483647"), str("1.2345"),
                   real("3.4028235e+38"), real("0.30000000000000004"), str("2024-02-29 18:00:00"), str(""),
                   str("\x01 control \x1f"), str(repeat("5a", 5000)), str("00"),
                   str("{00000000-0000-0000-0000-000000000000}"), str("0.0001")}),
        kindsLine({boolean(false), null, null, null, null, null, null, str("06:00:00"), null, null, null, null, null,
                   null}),
        // JSON has no number for NaN or the infinities: their texts.
        kindsLine({boolean(true), integer("7"), integer("-1"), integer("0"), str("-5.0000"), real("16777216.0"),
                   str("nan"), str("1900-01-01"), str("日本語テキスト"), str("😀 emoji"), null, null, null,
                   str("100.0000")}),
        kindsLine({boolean(false), null, null, null, str("12345678901.2345"), real("-0.0"), str("inf"), str("1900-03-01"),
                   null, null, null, null, null, str("123456789012.3456")}),
        kindsLine({boolean(false), null, null, null, null, null, str("-inf"), str("1900-02-28 12:00:00"), null, null, null,
                   null, null, null}),
        kindsLine({boolean(false), null, null, null, null, null, real("-0.0"), str("2024-02-29"), null, null, null, null,
                   null, null}),
    };
    const std::vector<Line> got = linesOf(readBackJson({QStringLiteral("jsonl"), q(out)}));
    // Has to be fatal: the loop below indexes got by the positions of expected.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(got[i], expected[i]) << "line " << i + 1;
    // Standard output takes the same bytes.
    const Outcome toStdout = runExport({QStringLiteral("--jsonl"), q(db), QStringLiteral("全種類")});
    EXPECT_EQ(toStdout.status, 0);
    EXPECT_EQ(toStdout.out, testsupport::readFile(out));
}

TEST_F(ExportJsonLinesTest, UTF8InEveryLocaleAndAFilePerTableWithAll) {
    // Made in the test's own environment and checked against literal text first; the files written
    // below are then compared with it byte for byte.
    const std::string reference = runExport({QStringLiteral("--jsonl"), q(db), QStringLiteral("顧客")}).out;
    EXPECT_EQ(reference,
              "{\"番号\":1,\"名前\":\"山田 太郎\",\"登録日\":\"2023-03-15 12:00:00\",\"残高\":\"12345.0000\"}\n"
              "{\"番号\":2,\"名前\":\"Müller ①\",\"登録日\":\"2023-03-16\",\"残高\":\"-0.5000\"}\n");
    // The empty entry is the environment without a locale, which needs no haveLocale() check.
    for (const std::string locale : {"ja_JP.EUC-JP", "de_DE.UTF-8", ""}) {
        SCOPED_TRACE("LANG=" + locale);
        if (!locale.empty() && !haveLocale(locale)) GTEST_SKIP() << "the locale " << locale << " is not generated";
        // Every table, so that no name is typed: the file's name is in the
        // locale's code page, its text UTF-8.
        const std::string folder = dir.file("all-" + locale);
        const Outcome r = runExportIn(localeEnvironment(locale), {QStringLiteral("--jsonl"), QStringLiteral("--all"),
                                                                  q(folder), q(db)});
        EXPECT_EQ(r.status, 0) << r.err;
        // The name is looked up by its raw bytes: 顧客 is b8dc b5d2 in EUC-JP, and the UTF-8 of this
        // source in the other two cases.
        const std::string name = locale == "ja_JP.EUC-JP" ? hexBytes("b8dcb5d2") : "顧客";
        EXPECT_EQ(testsupport::readFile(folder + "/" + name + ".jsonl"), reference);
    }
    const std::string folder = dir.file("all");
    const Outcome all = runExport({QStringLiteral("--jsonl"), QStringLiteral("--all"), q(folder), q(db)});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(testsupport::readFile(folder + "/顧客.jsonl"), reference);
    // For these tables only the file's name is pinned, and that it reads back as at least one
    // line.
    for (const char* file : {"/全種類.jsonl", "/ORDERS.jsonl", "/Orders~2.jsonl", "/say \"hi\".jsonl", "/[brackets].jsonl"}) {
        SCOPED_TRACE(file);
        const std::vector<Line> lines = linesOf(readBackJson({QStringLiteral("jsonl"), q(folder + file)}));
        EXPECT_FALSE(lines.empty());
    }
    // Keys with quotes, brackets and a space come back as the plain field names, so the quotes in
    // col "q" must have been escaped in the file.
    EXPECT_EQ(linesOf(readBackJson({QStringLiteral("jsonl"), q(folder + "/with space.jsonl")})),
              (std::vector<Line>{{{"id", "int", "1"}, {"col \"q\"", "str", "q"}, {"[c]", "str", "c"}, {"a b", "str", "ab"}}}));
}

}  // namespace
