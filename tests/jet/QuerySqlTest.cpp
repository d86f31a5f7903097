// A saved query's statement rebuilt from its rows of MSysQueries: the nine
// queries of jet3-queries.mdb (Jet3Queries.h), the forms Access writes for the
// options, joins and clauses, and rows the rebuild does not understand.

#include <gtest/gtest.h>

#include <cctype>
#include <optional>

#include "Jet3Queries.h"
#include "jet/QuerySql.h"
#include "platform/text/CodePage.h"

namespace {

using jet::queryText;
using readerlink::QueryRow;

constexpr std::optional<std::int16_t> null = std::nullopt;

readerlink::QueryRow row(std::uint8_t attribute, std::optional<std::int16_t> flag, std::u16string name1 = {},
                         std::u16string name2 = {}, std::u16string expression = {}) {
    return jettest::queryRow(attribute, flag, std::move(name1), std::move(name2), std::move(expression));
}

std::vector<QueryRow> query(std::vector<QueryRow> rows) { return jettest::queryRows(std::move(rows)); }

std::string utf8(const std::u16string& text) {
    std::string out;
    platform::wideToUtf8(text, out);
    return out;
}

using jettest::Jet3Query;

class QuerySqlFixtureTest : public ::testing::TestWithParam<Jet3Query> {};

TEST_P(QuerySqlFixtureTest, RebuildsTheWholeStatement) {
    const Jet3Query& q = GetParam();
    const jet::QueryText text = queryText(q.rows, q.catalogFlags);
    EXPECT_EQ(text.type, q.type);
    EXPECT_EQ(utf8(text.sql), utf8(q.sql));
    EXPECT_EQ(utf8(text.connect), utf8(q.connect));
    EXPECT_EQ(text.problem, "");
}

INSTANTIATE_TEST_SUITE_P(Jet3Queries, QuerySqlFixtureTest, ::testing::ValuesIn(jettest::jet3Queries()),
                         [](const ::testing::TestParamInfo<Jet3Query>& info) { return std::string(info.param.name); });

TEST(QuerySqlTest, GivesTheParametersWithTheirTypes) {
    const jet::QueryText text =
        queryText(query({row(1, 1), row(2, 10, u"Name"), row(2, 4, u"Count"), row(2, 8, u"From date"),
                         row(5, null, u"T"), row(8, null, u"", u"", u"T.a=[Name]")}),
                  0);
    ASSERT_EQ(text.parameters.size(), 3u);
    EXPECT_EQ(utf8(text.parameters[1].name), "Count");
    EXPECT_EQ(text.parameters[1].type, 4);
    EXPECT_EQ(text.parameters[2].type, 8);
    EXPECT_EQ(utf8(text.sql),
              "PARAMETERS [Name] Text ( 255 ), [Count] Long, [From date] DateTime;\r\n"
              "SELECT *\r\nFROM T\r\nWHERE T.a=[Name];");
    EXPECT_EQ(text.problem, "");
}

// The SELECT forms of the options row and the clauses, each case one query.
struct SelectCase {
    const char* what;
    std::vector<QueryRow> rows;
    const char* sql;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.what; }

class QuerySqlSelectTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(QuerySqlSelectTest, WritesAccessForm) {
    const jet::QueryText text = queryText(query(GetParam().rows), 0);
    EXPECT_EQ(utf8(text.sql), GetParam().sql);
    EXPECT_EQ(text.problem, "");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, QuerySqlSelectTest,
    ::testing::Values(
        SelectCase{"every column", {row(1, 1), row(3, 1), row(5, null, u"T")}, "SELECT *\r\nFROM T;"},
        SelectCase{"every column and an expression",
                   {row(1, 1), row(3, 1), row(5, null, u"T"), row(6, 0, u"Twice", u"", u"[a]*2")},
                   "SELECT *, [a]*2 AS Twice\r\nFROM T;"},
        SelectCase{"no column rows", {row(1, 1), row(5, null, u"T")}, "SELECT *\r\nFROM T;"},
        SelectCase{"DISTINCTROW",
                   {row(1, 1), row(3, 8), row(5, null, u"T"), row(6, 0, u"", u"", u"T.a")},
                   "SELECT DISTINCTROW T.a\r\nFROM T;"},
        SelectCase{"TOP",
                   {row(1, 1), row(3, 16, u"10"), row(5, null, u"T"), row(6, 0, u"", u"", u"T.a")},
                   "SELECT TOP 10 T.a\r\nFROM T;"},
        SelectCase{"TOP PERCENT and DISTINCT",
                   {row(1, 1), row(3, 2 | 16 | 32, u"25"), row(5, null, u"T"), row(6, 0, u"", u"", u"T.a")},
                   "SELECT DISTINCT TOP 25 PERCENT T.a\r\nFROM T;"},
        SelectCase{"owner's access",
                   {row(1, 1), row(3, 4 | 1), row(5, null, u"T")},
                   "SELECT *\r\nFROM T\r\nWITH OWNERACCESS OPTION;"},
        SelectCase{"names in brackets and an alias",
                   {row(1, 1), row(5, null, u"Order Details", u"OD"), row(5, null, u"社員"),
                    row(6, 0, u"Unit Price", u"", u"OD.[Price]"), row(6, 0, u"", u"", u"社員.名前")},
                   "SELECT OD.[Price] AS [Unit Price], 社員.名前\r\nFROM [Order Details] AS OD, 社員;"},
        SelectCase{"descending and ascending order",
                   {row(1, 1), row(5, null, u"T"), row(11, null, u"D", u"", u"T.a"), row(11, null, u"", u"", u"T.b")},
                   "SELECT *\r\nFROM T\r\nORDER BY T.a DESC, T.b;"},
        SelectCase{"a join whose tree is on the right",
                   {row(1, 1), row(5, null, u"A"), row(5, null, u"B"), row(5, null, u"C"),
                    row(7, 1, u"B", u"C", u"B.x = C.x"), row(7, 2, u"A", u"B", u"A.y = B.y")},
                   "SELECT *\r\nFROM A LEFT JOIN (B INNER JOIN C ON B.x = C.x) ON A.y = B.y;"},
        SelectCase{
            "three joins nested",
            {row(1, 1), row(5, null, u"A"), row(5, null, u"B"), row(5, null, u"C"), row(5, null, u"D"),
             row(7, 1, u"A", u"B", u"A.k = B.k"), row(7, 2, u"B", u"C", u"B.k = C.k"),
             row(7, 3, u"C", u"D", u"C.k = D.k")},
            "SELECT *\r\nFROM ((A INNER JOIN B ON A.k = B.k) LEFT JOIN C ON B.k = C.k) RIGHT JOIN D ON C.k = D.k;"},
        SelectCase{"grouped with HAVING",
                   {row(1, 1), row(5, null, u"T"), row(6, 0, u"", u"", u"T.a"), row(6, 0, u"N", u"", u"Count(*)"),
                    row(9, 0, u"", u"", u"T.a"), row(10, null, u"", u"", u"((Count(*))>1)")},
                   "SELECT T.a, Count(*) AS N\r\nFROM T\r\nGROUP BY T.a\r\nHAVING ((Count(*))>1);"},
        SelectCase{"another database",
                   {row(1, 1), row(4, null, u"C:\\data\\other.mdb"), row(5, null, u"T")},
                   "SELECT *\r\nFROM T IN 'C:\\data\\other.mdb';"},
        SelectCase{"no table", {row(1, 1), row(6, 0, u"One", u"", u"1")}, "SELECT 1 AS One;"}),
    [](const ::testing::TestParamInfo<SelectCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != 0; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(QuerySqlTest, UnionPartsAreKeptAsStoredAndJoinedByTheirWord) {
    const std::u16string a = u"SELECT a FROM T", b = u"SELECT b FROM U";
    const auto sqlOf = [&](std::int16_t options, std::vector<QueryRow> extra) {
        std::vector<QueryRow> rows = {row(1, 9), row(3, options), row(5, null, u"", u"X7YZ_____1", a),
                                      row(5, null, u"", u"X7YZ_____2", b)};
        rows.insert(rows.end(), extra.begin(), extra.end());
        return utf8(queryText(query(rows), 128).sql);
    };
    EXPECT_EQ(sqlOf(3, {}), "SELECT a FROM T\r\nUNION\r\nSELECT b FROM U;");
    EXPECT_EQ(sqlOf(1, {}), "SELECT a FROM T\r\nUNION ALL\r\nSELECT b FROM U;");
    EXPECT_EQ(sqlOf(3, {row(11, null, u"D", u"", u"a")}),
              "SELECT a FROM T\r\nUNION\r\nSELECT b FROM U\r\nORDER BY a DESC;");
}

TEST(QuerySqlTest, BracketsTheNamesThatNeedThem) {
    const struct {
        const char16_t* name;
        const char* written;
    } cases[] = {
        {u"Orders", "Orders"},
        {u"Order_2", "Order_2"},
        {u"社員", "社員"},
        {u"Order Details", "[Order Details]"},
        {u"2021", "[2021]"},
        {u"Order", "[Order]"},
        {u"group", "[group]"},
        {u"a-b", "[a-b]"},
        {u"社員　名簿", "[社員　名簿]"},
        {u"", "[]"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8(jet::sqlName(c.name)), c.written);
}

TEST(QuerySqlTest, HidesThePasswordOfAConnection) {
    const jet::QueryText text =
        queryText(query({row(1, 8, u"ODBC;DSN=sales;UID=me;PWD=s3cret;APP=x", u"", u"SELECT 1")}), 112);
    EXPECT_EQ(utf8(text.connect), "ODBC;DSN=sales;UID=me;PWD=********;APP=x");
    EXPECT_EQ(utf8(jet::hidePassword(u"pwd=a;b;Pwd=")), "pwd=********;b;Pwd=********");
    EXPECT_EQ(utf8(jet::hidePassword(u"ODBC;XPWD=keep")), "ODBC;XPWD=keep");
}

// Rows the rebuild does not understand: the statement says what the rows
// do, and the problem names what was not understood.
struct DamageCase {
    const char* what;
    std::vector<QueryRow> rows;
    std::uint32_t catalogFlags;
    std::int32_t type;
    const char* sql;
    const char* problem;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class QuerySqlDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(QuerySqlDamageTest, SaysWhatItCouldAndNamesTheRest) {
    const DamageCase& c = GetParam();
    const jet::QueryText text = queryText(c.rows, c.catalogFlags);
    EXPECT_EQ(text.type, c.type);
    EXPECT_EQ(utf8(text.sql), c.sql);
    EXPECT_EQ(text.problem, c.problem);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QuerySqlDamageTest,
    ::testing::Values(
        DamageCase{"an unknown attribute", query({row(1, 1), row(5, null, u"T"), row(42, 7, u"x")}), 0,
                   jet::kQuerySelect, "SELECT *\r\nFROM T;", "a row of unknown attribute 42 (left out)"},
        DamageCase{"an unknown kind, the catalogue's taken", query({row(1, 77), row(3, 0), row(5, null, u"T")}), 32,
                   jet::kQueryDelete, "DELETE *\r\nFROM T;", "a kind of query the rows do not name (77)"},
        DamageCase{"no kind row and no catalogue kind",
                   {row(5, null, u"T")},
                   0x7,
                   jet::kQuerySelect,
                   "SELECT *\r\nFROM T;",
                   "no row of the query's kind"},
        DamageCase{"an unknown join kind",
                   query({row(1, 1), row(5, null, u"A"), row(5, null, u"B"), row(7, 9, u"A", u"B", u"A.k=B.k")}), 0,
                   jet::kQuerySelect, "SELECT *\r\nFROM A JOIN B ON A.k=B.k;", "a join of unknown kind 9"},
        DamageCase{"a join naming a table not listed",
                   query({row(1, 1), row(5, null, u"A"), row(7, 1, u"A", u"Z", u"A.k=Z.k")}), 0, jet::kQuerySelect,
                   "SELECT *\r\nFROM A INNER JOIN Z ON A.k=Z.k;", "a join names a table the query does not list"},
        DamageCase{"a join of tables joined already",
                   query({row(1, 1), row(5, null, u"A"), row(5, null, u"B"), row(7, 1, u"A", u"B", u"A.k=B.k"),
                          row(7, 1, u"B", u"A", u"B.j=A.j")}),
                   0, jet::kQuerySelect, "SELECT *\r\nFROM A INNER JOIN B ON A.k=B.k;",
                   "a join between tables joined already (left out)"},
        DamageCase{"unknown option bits", query({row(1, 1), row(3, 0x42), row(5, null, u"T")}), 0, jet::kQuerySelect,
                   "SELECT DISTINCT *\r\nFROM T;", "unknown options 64"},
        DamageCase{"TOP without its count", query({row(1, 1), row(3, 16), row(5, null, u"T")}), 0, jet::kQuerySelect,
                   "SELECT *\r\nFROM T;", "TOP without its count (left out)"},
        DamageCase{"a parameter of unknown type", query({row(1, 1), row(2, 99, u"p"), row(5, null, u"T")}), 0,
                   jet::kQuerySelect, "PARAMETERS [p];\r\nSELECT *\r\nFROM T;", "a parameter of unknown type"},
        DamageCase{"a pass-through query without its statement", query({row(1, 8, u"ODBC;")}), 112,
                   jet::kQueryPassThrough, "", "no statement"},
        DamageCase{"an update without its column",
                   query({row(1, 4), row(5, null, u"T"), row(6, 0, u"", u"T.a", u"1"), row(6, 0, u"", u"", u"2")}), 48,
                   jet::kQueryUpdate, "UPDATE T SET T.a = 1;", "an updated value without its column (left out)"},
        DamageCase{"a make-table query without its target", query({row(1, 2), row(5, null, u"T")}), 80,
                   jet::kQueryMakeTable, "SELECT *\r\nFROM T;", "no target table"},
        DamageCase{"two kind rows", query({row(1, 1), row(1, 5), row(5, null, u"T")}), 0, jet::kQuerySelect,
                   "SELECT *\r\nFROM T;", "more than one row of the kind (the first taken)"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        std::string name;
        for (const char* c = info.param.what; *c != 0; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
