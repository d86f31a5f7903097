// tabulon-export --xlsx: an Excel workbook of every table, read back by
// openpyxl: a sheet for each table with a valid, unique name and the list
// of changed names on a last sheet, the bold, frozen header, numbers,
// dates with their formats, booleans and texts (leading zeros kept), the
// same workbook in every locale.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "cli/CommandRun.h"
#include "cli/TypedTables.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

// A cell as readback.py gives it: its kind (s, n, b, d, t; empty for an
// empty cell), its value's text and its number format.
struct Cell {
    std::string kind, value, format = "General";
    bool operator==(const Cell&) const = default;
};
using Row = std::vector<Cell>;
const Cell E{"", "", "General"};

Cell s(const std::string& text) { return {"s", text}; }
Cell n(const std::string& text, const std::string& format = "General") { return {"n", text, format}; }
Cell yes(bool value) { return {"b", value ? "true" : "false"}; }
Cell date(const std::string& text) { return {"d", text + " 00:00:00", "yyyy-mm-dd"}; }
Cell dateTime(const std::string& text) { return {"d", text, "yyyy-mm-dd hh:mm:ss"}; }
Cell money(const std::string& text) { return {"n", text, "#,##0.00##"}; }

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

struct Sheet {
    std::string name, freeze;
    std::vector<Row> rows;
    std::vector<bool> headerBold, firstRowBold;
};

std::vector<Sheet> sheetsOf(const QJsonValue& book) {
    std::vector<Sheet> out;
    for (const QJsonValue& sheet : book["sheets"].toArray()) {
        Sheet s{sheet["name"].toString().toStdString(), sheet["freeze"].toString().toStdString(), {}, {}, {}};
        const QJsonArray rows = sheet["rows"].toArray();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            s.rows.emplace_back();
            for (const QJsonValue& c : rows[r].toArray()) {
                Cell cell{c[0].toString().toStdString(), c[1].toString().toStdString(), c[2].toString().toStdString()};
                if (c[0].isNull()) cell = E;
                s.rows.back().push_back(cell);
                if (r == 0) s.headerBold.push_back(c[3].toBool());
                if (r == 1) s.firstRowBold.push_back(c[3].toBool());
            }
        }
        out.push_back(std::move(s));
    }
    return out;
}

class ExportWorkbookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        python = new std::optional<QString>(pythonWith(QStringLiteral("openpyxl")));
        dir = new testsupport::TempDir;
        db = dir->file("typed.mdb");
        writeTypedTables(db);
        const std::string out = dir->file("typed.xlsx");
        run = new Outcome(runExport({QStringLiteral("--xlsx"), q(out), q(db)}));
        if (run->status == 0 && *python) {
            json = new QJsonValue(readBackJson({QStringLiteral("workbook"), q(out)}, **python));
            sheets = new std::vector<Sheet>(sheetsOf(*json));
        }
    }
    static void TearDownTestSuite() {
        delete sheets;
        delete json;
        delete run;
        delete dir;
        delete python;
    }
    void SetUp() override {
        if (!*python) GTEST_SKIP() << "python3 has no openpyxl (apt install python3-openpyxl)";
        ASSERT_EQ(run->status, 0) << run->err;
        ASSERT_NE(sheets, nullptr);
    }
    static const Sheet& sheet(const std::string& name) {
        for (const Sheet& s : *sheets)
            if (s.name == name) return s;
        static const Sheet none;
        ADD_FAILURE() << "no sheet " << name;
        return none;
    }

    static std::optional<QString>* python;
    static testsupport::TempDir* dir;
    static std::string db;
    static Outcome* run;
    static QJsonValue* json;
    static std::vector<Sheet>* sheets;
};

std::optional<QString>* ExportWorkbookTest::python = nullptr;
testsupport::TempDir* ExportWorkbookTest::dir = nullptr;
std::string ExportWorkbookTest::db;
Outcome* ExportWorkbookTest::run = nullptr;
QJsonValue* ExportWorkbookTest::json = nullptr;
std::vector<Sheet>* ExportWorkbookTest::sheets = nullptr;

TEST_F(ExportWorkbookTest, ASheetForEachTableWithAValidNameAndTheChangedOnesListed) {
    std::vector<std::string> names;
    for (const Sheet& s : *sheets) names.push_back(s.name);
    // 40 characters cut to 31, brackets and apostrophes replaced, case twins
    // and Excel's own History numbered; the listing after them, its name
    // taken by a table.
    EXPECT_EQ(names, (std::vector<std::string>{"_quoted_", "_brackets_", "Customers_of_the_northern_regio", "History~2",
                                               "ORDERS", "Orders~2", "say \"hi\"", "tables", "with space", "全種類",
                                               "顧客", "tables~2"}));
    EXPECT_EQ(sheet("tables~2").rows,
              (std::vector<Row>{{s("sheet"), s("table")},
                                {s("_quoted_"), s("'quoted'")},
                                {s("_brackets_"), s("[brackets]")},
                                {s("Customers_of_the_northern_regio"), s("Customers_of_the_northern_region_in_2024")},
                                {s("History~2"), s("History")},
                                {s("ORDERS"), s("ORDERS")},
                                {s("Orders~2"), s("Orders")},
                                {s("say \"hi\""), s("say \"hi\"")},
                                {s("tables"), s("tables")},
                                {s("with space"), s("with space")},
                                {s("全種類"), s("全種類")},
                                {s("顧客"), s("顧客")}}));
    EXPECT_EQ(run->err,
              "テーブル ''quoted'' は '_quoted_' という名前で書き出します\n"
              "テーブル '[brackets]' は '_brackets_' という名前で書き出します\n"
              "テーブル 'Customers_of_the_northern_region_in_2024' は 'Customers_of_the_northern_regio' という名前で書き出します\n"
              "テーブル 'History' は 'History~2' という名前で書き出します\n"
              "テーブル 'Orders' は 'Orders~2' という名前で書き出します\n");
    // Every sheet's header is bold and stays in view; its records are not bold.
    for (const Sheet& s : *sheets) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.freeze, "A2");
        EXPECT_EQ(s.headerBold, std::vector<bool>(s.headerBold.size(), true));
        EXPECT_EQ(s.firstRowBold, std::vector<bool>(s.firstRowBold.size(), false));
        EXPECT_FALSE(s.headerBold.empty());
    }
    EXPECT_EQ(sheet("say \"hi\"").rows, (std::vector<Row>{{s("id"), s("col \"q\""), s("[c]"), s("a b")},
                                                         {n("1"), s("q"), s("c"), s("ab")}}));
}

TEST_F(ExportWorkbookTest, EveryValueAsItsCellKind) {
    const std::vector<Row> expected = {
        {s("yes"), s("byte"), s("int"), s("long"), s("money"), s("single"), s("double"), s("when"), s("text"), s("memo"),
         s("ole"), s("bin"), s("guid"), s("dec")},
        // Currency and Decimal beyond 15 digits, and a day before 1900, as their texts.
        {yes(true), n("255"), n("-32768"), n("-2147483648"), s("-922337203685477.5808"), n("0.1"), n("0.3333333333333333"),
         s("1800-01-01 12:00:00"), s("00123"), s("一行目\r\n二行目\t\"引用\"\\ _x000D_"), s("0001feff"), s("abcd"),
         s("{0123ABCD-89AB-CDEF-0123-456789ABCDEF}"), s("-12345678901234567890.1234")},
        // The workbook holds 16 significant digits (0.30000000000000004 is 0.3 there);
        // an empty text is an empty cell.
        {yes(false), n("0"), n("32767"), n("2147483647"), money("1.2345"), n("3.4028235e+38"), n("0.3"),
         dateTime("2024-02-29 18:00:00"), E, s("\x01 control \x1f"), s(repeat("5a", 5000)), s("00"),
         s("{00000000-0000-0000-0000-000000000000}"), n("0.0001")},
        {yes(false), E, E, E, E, E, E, Cell{"t", "06:00:00", "hh:mm:ss"}, E, E, E, E, E, E},
        {yes(true), n("7"), n("-1"), n("0"), money("-5"), n("16777216"), s("nan"), date("1900-01-01"), s("日本語テキスト"),
         s("😀 emoji"), E, E, E, n("100")},
        {yes(false), E, E, E, money("12345678901.2345"), n("0"), s("inf"), date("1900-03-01"), E, E, E, E, E,
         s("123456789012.3456")},
        // Excel's 1900-02-29, which was no day, is not taken for the days before.
        {yes(false), E, E, E, E, E, s("-inf"), dateTime("1900-02-28 12:00:00"), E, E, E, E, E, E},
        {yes(false), E, E, E, E, E, n("0"), date("2024-02-29"), E, E, E, E, E, E},
    };
    const Sheet& kinds = sheet("全種類");
    ASSERT_EQ(kinds.rows.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 1));
        ASSERT_EQ(kinds.rows[r].size(), std::size_t{kEveryKindColumns});
        for (int c = 0; c < kEveryKindColumns; ++c) EXPECT_EQ(kinds.rows[r][c], expected[r][c]) << "column " << c;
    }
    EXPECT_EQ(sheet("顧客").rows,
              (std::vector<Row>{{s("番号"), s("名前"), s("登録日"), s("残高")},
                                {n("1"), s("山田 太郎"), dateTime("2023-03-15 12:00:00"), money("12345")},
                                {n("2"), s("Müller ①"), date("2023-03-16"), money("-0.5")}}));
}

TEST_F(ExportWorkbookTest, TheSameWorkbookInEveryLocale) {
    // libxlsxwriter writes numbers with the C library, which in a German
    // locale would write "0,5".
    for (const std::string locale : {"de_DE.UTF-8", "ja_JP.EUC-JP", ""}) {
        SCOPED_TRACE("LANG=" + locale);
        if (!locale.empty() && !haveLocale(locale)) GTEST_SKIP() << "the locale " << locale << " is not generated";
        testsupport::TempDir out;
        const std::string path = out.file("book.xlsx");
        const Outcome r = runExportIn(localeEnvironment(locale), {QStringLiteral("--xlsx"), q(path), q(db)});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readBackJson({QStringLiteral("workbook"), q(path)}, **python), *json);
    }
}

}  // namespace
