// tabulon-export --sqlite: every table into one SQLite database, read back
// by Python's sqlite3: the tables in the list's order with their columns'
// declared types, each value's storage class (typeof) and value, exact
// doubles and Currency, Japanese and odd names kept, named tables only.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>

#include "cli/CommandRun.h"
#include "cli/TypedTables.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

// A value as readback.py gives it: typeof() and its text (a REAL as
// Python's repr, a BLOB in hexadecimal), or a NULL.
struct Value {
    std::string kind;
    std::optional<std::string> text;
    bool operator==(const Value&) const = default;
};
using Record = std::vector<Value>;

Value i(const std::string& text) { return {"integer", text}; }
Value r(const std::string& text) { return {"real", text}; }
Value t(const std::string& text) { return {"text", text}; }
Value b(const std::string& hex) { return {"blob", hex}; }
const Value N{"null", std::nullopt};

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int n = 0; n < times; ++n) out += piece;
    return out;
}

class ExportSqliteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new testsupport::TempDir;
        db = dir->file("typed.mdb");
        writeTypedTables(db);
        const std::string out = dir->file("typed.sqlite");
        run = new Outcome(runExport({QStringLiteral("--sqlite"), q(out), q(db)}));
        if (run->status == 0) tables = readBackJson({QStringLiteral("sqlite"), q(out)}).toObject()["tables"].toArray();
    }
    static void TearDownTestSuite() {
        delete run;
        delete dir;
    }

    static QJsonObject table(const std::string& name) {
        for (const QJsonValue& t : tables)
            if (t["name"].toString().toStdString() == name) return t.toObject();
        ADD_FAILURE() << "no table " << name;
        return {};
    }
    static std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const QJsonValue& t : tables) out.push_back(t["name"].toString().toStdString());
        return out;
    }
    static std::vector<std::pair<std::string, std::string>> columns(const QJsonObject& t) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const QJsonValue& c : t["columns"].toArray())
            out.emplace_back(c[0].toString().toStdString(), c[1].toString().toStdString());
        return out;
    }
    static std::vector<Record> records(const QJsonObject& t) {
        std::vector<Record> out;
        for (const QJsonValue& row : t["rows"].toArray()) {
            out.emplace_back();
            for (const QJsonValue& v : row.toArray()) {
                Value value{v[0].toString().toStdString(), std::nullopt};
                if (!v[1].isNull()) value.text = v[1].toString().toStdString();
                out.back().push_back(value);
            }
        }
        return out;
    }

    static testsupport::TempDir* dir;
    static std::string db;
    static Outcome* run;
    static QJsonArray tables;
};

testsupport::TempDir* ExportSqliteTest::dir = nullptr;
std::string ExportSqliteTest::db;
Outcome* ExportSqliteTest::run = nullptr;
QJsonArray ExportSqliteTest::tables;

TEST_F(ExportSqliteTest, EveryTableInTheListsOrderWithItsDeclaredTypes) {
    ASSERT_EQ(run->status, 0) << run->err;
    // SQLite does not tell ORDERS from Orders: the second is renamed, and
    // standard error says so.
    EXPECT_EQ(names(), (std::vector<std::string>{"'quoted'", "[brackets]", "Customers_of_the_northern_region_in_2024",
                                                 "History", "ORDERS", "Orders~2", "say \"hi\"", "tables", "with space",
                                                 "全種類", "顧客"}));
    EXPECT_EQ(run->err, "テーブル 'Orders' は 'Orders~2' という名前で書き出します\n");
    EXPECT_EQ(columns(table("全種類")),
              (std::vector<std::pair<std::string, std::string>>{
                  {"yes", "INTEGER"}, {"byte", "INTEGER"}, {"int", "INTEGER"}, {"long", "INTEGER"}, {"money", "TEXT"},
                  {"single", "REAL"}, {"double", "REAL"}, {"when", "TEXT"}, {"text", "TEXT"}, {"memo", "TEXT"},
                  {"ole", "BLOB"}, {"bin", "BLOB"}, {"guid", "TEXT"}, {"dec", "TEXT"}}));
    for (const char* odd : {"say \"hi\"", "[brackets]", "with space", "'quoted'", "Orders~2"}) {
        SCOPED_TRACE(odd);
        const QJsonObject written = table(odd);
        EXPECT_EQ(columns(written), (std::vector<std::pair<std::string, std::string>>{
                                        {"id", "INTEGER"}, {"col \"q\"", "TEXT"}, {"[c]", "TEXT"}, {"a b", "TEXT"}}));
        EXPECT_EQ(records(written), (std::vector<Record>{{i("1"), t("q"), t("c"), t("ab")}}));
        EXPECT_EQ(written["count"].toInt(), 1);
    }
}

TEST_F(ExportSqliteTest, EveryValueWithItsStorageClass) {
    ASSERT_EQ(run->status, 0) << run->err;
    const std::vector<Record> expected = {
        {i("1"), i("255"), i("-32768"), i("-2147483648"), t("-922337203685477.5808"), r("0.1"), r("0.3333333333333333"),
         t("1800-01-01 12:00:00"), t("00123"), t("一行目\r\n二行目\t\"引用\"\\ _x000D_"), b("0001feff"), b("abcd"),
         t("{0123ABCD-89AB-CDEF-0123-456789ABCDEF}"), t("-12345678901234567890.1234")},
        {i("0"), i("0"), i("32767"), i("2147483647"), t("1.2345"), r("3.4028235e+38"), r("0.30000000000000004"),
         t("2024-02-29 18:00:00"), t(""), t("\x01 control \x1f"), b(repeat("5a", 5000)), b("00"),
         t("{00000000-0000-0000-0000-000000000000}"), t("0.0001")},
        {i("0"), N, N, N, N, N, N, t("06:00:00"), N, N, N, N, N, N},
        // NaN, which SQLite would store as NULL, as a text.
        {i("1"), i("7"), i("-1"), i("0"), t("-5.0000"), r("16777216.0"), t("nan"), t("1900-01-01"), t("日本語テキスト"),
         t("😀 emoji"), N, N, N, t("100.0000")},
        // SQLite keeps no sign of a zero.
        {i("0"), N, N, N, t("12345678901.2345"), r("0.0"), r("inf"), t("1900-03-01"), N, N, N, N, N,
         t("123456789012.3456")},
        {i("0"), N, N, N, N, N, r("-inf"), t("1900-02-28 12:00:00"), N, N, N, N, N, N},
        {i("0"), N, N, N, N, N, r("0.0"), t("2024-02-29"), N, N, N, N, N, N},
    };
    const std::vector<Record> got = records(table("全種類"));
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t row = 0; row < expected.size(); ++row) {
        SCOPED_TRACE("record " + std::to_string(row + 1));
        ASSERT_EQ(got[row].size(), std::size_t{kEveryKindColumns});
        for (int c = 0; c < kEveryKindColumns; ++c) EXPECT_EQ(got[row][c], expected[row][c]) << "column " << c;
    }
    EXPECT_EQ(table("全種類")["count"].toInt(), 7);
    // Each REAL is the very double: Python's repr reads back to its bits.
    const std::pair<std::size_t, double> doubles[] = {{0, 1.0 / 3}, {1, 0.1 + 0.2}};
    for (const auto& [row, value] : doubles) {
        const std::string text = *got[row][6].text;
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
    // A Single is the double of its shortest text, which reads back as that Single.
    EXPECT_EQ(float(std::strtod(got[0][5].text->c_str(), nullptr)), 0.1f);
    EXPECT_EQ(float(std::strtod(got[1][5].text->c_str(), nullptr)), FLT_MAX);
}

TEST_F(ExportSqliteTest, JapaneseNamesAndTextsAsTheyAre) {
    ASSERT_EQ(run->status, 0) << run->err;
    const QJsonObject customers = table("顧客");
    EXPECT_EQ(columns(customers), (std::vector<std::pair<std::string, std::string>>{
                                      {"番号", "INTEGER"}, {"名前", "TEXT"}, {"登録日", "TEXT"}, {"残高", "TEXT"}}));
    EXPECT_EQ(records(customers),
              (std::vector<Record>{{i("1"), t("山田 太郎"), t("2023-03-15 12:00:00"), t("12345.0000")},
                                   {i("2"), t("Müller ①"), t("2023-03-16"), t("-0.5000")}}));
}

TEST_F(ExportSqliteTest, NamedTablesOnlyOnceEachAndNoOtherFile) {
    testsupport::TempDir out;
    const std::string path = out.file("two.db");
    // 顧客 twice, and in another case than the list's: written once, under its name.
    const Outcome r = runExport({QStringLiteral("--sqlite"), q(path), q(db), QStringLiteral("顧客"),
                                 QStringLiteral("全種類"), QStringLiteral("顧客"), QStringLiteral("orders")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const QJsonArray written = readBackJson({QStringLiteral("sqlite"), q(path)}).toObject()["tables"].toArray();
    std::vector<std::string> got;
    for (const QJsonValue& t : written) got.push_back(t["name"].toString().toStdString());
    EXPECT_EQ(got, (std::vector<std::string>{"顧客", "全種類", "ORDERS"}));
    // No journal and no temporary file beside it.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(out.path())) files.push_back(entry.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"two.db"});
    // A table that is not there is named, and nothing is written.
    const Outcome missing = runExport({QStringLiteral("--sqlite"), q(out.file("none.db")), q(db), QStringLiteral("顧客"),
                                       QStringLiteral("NoSuchTable")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "NoSuchTable: 項目がこのコレクションにありません。\n");
    EXPECT_FALSE(std::filesystem::exists(out.file("none.db")));
}

}  // namespace
