#include "Jet3Queries.h"

#include "jet/QuerySql.h"

namespace jettest {

using readerlink::QueryRow;

QueryRow queryRow(std::uint8_t attribute, std::optional<std::int16_t> flag, std::u16string name1, std::u16string name2,
                  std::u16string expression) {
    QueryRow r;
    r.attribute = attribute;
    r.flag = flag.value_or(0);
    r.flagNull = !flag.has_value();
    r.name1 = std::move(name1);
    r.name2 = std::move(name2);
    r.expression = std::move(expression);
    return r;
}

std::vector<QueryRow> queryRows(std::vector<QueryRow> rows) {
    rows.insert(rows.begin(), queryRow(0, 0));
    rows.push_back(queryRow(255, std::nullopt));
    return rows;
}

namespace {

constexpr std::optional<std::int16_t> null = std::nullopt;

QueryRow row(std::uint8_t attribute, std::optional<std::int16_t> flag, std::u16string name1 = {},
             std::u16string name2 = {}, std::u16string expression = {}) {
    return queryRow(attribute, flag, std::move(name1), std::move(name2), std::move(expression));
}

std::vector<QueryRow> query(std::vector<QueryRow> rows) { return queryRows(std::move(rows)); }

const std::u16string kUnionPart1 =
    u"Select Table1.col1, Table1.col2\r\nwhere Table1.col1 = \"foo\"\r\nUNION\r\nSelect Table2.col1, Table2.col2\r\n";
const std::u16string kUnionPart2 = u"Select Table3.col1, Table3.col2\r\nwhere Table3.col3 > \"blah\"";

}  // namespace

const std::vector<Jet3Query>& jet3Queries() {
    static const std::vector<Jet3Query> all = {
        Jet3Query{"AppendQuery", 64,
                  query({row(1, 3, u"Table3"), row(5, null, u"Table3"), row(5, null, u"Table1"),
                         row(5, null, u"Table2"), row(6, 0, u"", u"col2", u"[Table1].[col2]"),
                         row(6, 0, u"", u"col2", u"[Table2].[col2]"), row(6, 0, u"", u"col3", u"[Table2].[col3]"),
                         row(7, 1, u"Table1", u"Table2", u"[Table1].[col1]=[Table2].[col1]")}),
                  jet::kQueryAppend,
                  u"INSERT INTO Table3 ( col2, col2, col3 )\r\n"
                  u"SELECT [Table1].[col2], [Table2].[col2], [Table2].[col3]\r\n"
                  u"FROM Table3, Table1 INNER JOIN Table2 ON [Table1].[col1]=[Table2].[col1];",
                  u""},
        Jet3Query{"CrosstabQuery", 16,
                  query({row(1, 6), row(5, null, u"Table1"), row(5, null, u"Table2"),
                         row(5, null, u"Table2", u"Table2_1"),
                         row(6, 0, u"CountOfcol2", u"", u"Count([Table2].[col2])"),
                         row(6, 2, u"", u"", u"Table2_1.col1"), row(6, 2, u"", u"", u"[Table2].[col3]"),
                         row(6, 2, u"AvgOfcol2", u"", u"Avg(Table2_1.col2)"), row(6, 1, u"", u"", u"[Table1].[col1]"),
                         row(7, 1, u"Table1", u"Table2", u"[Table1].[col1]=[Table2].[col1]"),
                         row(7, 1, u"Table2", u"Table2_1", u"[Table2].[col1]=Table2_1.col3"),
                         row(8, null, u"", u"",
                             u"((([Table1].[col1])>\"10\") And ((Table2_1.col1) Is Not Null) And "
                             u"((Avg(Table2_1.col2))>\"10\"))"),
                         row(9, 2, u"", u"", u"Table2_1.col1"), row(9, 2, u"", u"", u"[Table2].[col3]"),
                         row(9, 1, u"", u"", u"[Table1].[col1]"), row(11, null, u"", u"", u"[Table2].[col3]")}),
                  jet::kQueryCrosstab,
                  u"TRANSFORM Count([Table2].[col2]) AS CountOfcol2\r\n"
                  u"SELECT Table2_1.col1, [Table2].[col3], Avg(Table2_1.col2) AS AvgOfcol2\r\n"
                  u"FROM (Table1 INNER JOIN Table2 ON [Table1].[col1]=[Table2].[col1]) "
                  u"INNER JOIN Table2 AS Table2_1 ON [Table2].[col1]=Table2_1.col3\r\n"
                  u"WHERE ((([Table1].[col1])>\"10\") And ((Table2_1.col1) Is Not Null) And "
                  u"((Avg(Table2_1.col2))>\"10\"))\r\n"
                  u"GROUP BY Table2_1.col1, [Table2].[col3]\r\n"
                  u"ORDER BY [Table2].[col3]\r\n"
                  u"PIVOT [Table1].[col1];",
                  u""},
        Jet3Query{"DataDefinitionQuery", 96,
                  query({row(1, 7, u"", u"", u"CREATE TABLE Table5 (col1 CHAR, col2 CHAR);")}),
                  jet::kQueryDataDefinition, u"CREATE TABLE Table5 (col1 CHAR, col2 CHAR);", u""},
        Jet3Query{"DeleteQuery", 32,
                  query({row(1, 5), row(3, 0), row(5, null, u"Table1"), row(6, 0, u"", u"", u"Table1.col1"),
                         row(6, 0, u"", u"", u"Table1.col2"), row(6, 0, u"", u"", u"Table1.col3"),
                         row(8, null, u"", u"", u"(((Table1.col1)>\"blah\"))")}),
                  jet::kQueryDelete,
                  u"DELETE Table1.col1, Table1.col2, Table1.col3\r\n"
                  u"FROM Table1\r\n"
                  u"WHERE (((Table1.col1)>\"blah\"));",
                  u""},
        Jet3Query{"MakeTableQuery", 80,
                  query({row(1, 2, u"Table4"), row(3, 0), row(5, null, u"Table2"), row(5, null, u"Table1"),
                         row(5, null, u"Table3"), row(6, 0, u"MaxOfcol1", u"", u"Max(Table2.col1)"),
                         row(6, 0, u"", u"", u"Table2.col2"), row(6, 0, u"", u"", u"Table3.col2"),
                         row(7, 1, u"Table2", u"Table1", u"Table2.col1 = Table1.col2"),
                         row(7, 3, u"Table1", u"Table3", u"Table1.col2 = Table3.col3"),
                         row(9, 0, u"", u"", u"Table2.col2"), row(9, 0, u"", u"", u"Table3.col2"),
                         row(10, null, u"", u"", u"(((Max(Table2.col1))=\"buzz\") AND ((Table2.col2)<>\"blah\"))")}),
                  jet::kQueryMakeTable,
                  u"SELECT Max(Table2.col1) AS MaxOfcol1, Table2.col2, Table3.col2 INTO Table4\r\n"
                  u"FROM (Table2 INNER JOIN Table1 ON Table2.col1 = Table1.col2) "
                  u"RIGHT JOIN Table3 ON Table1.col2 = Table3.col3\r\n"
                  u"GROUP BY Table2.col2, Table3.col2\r\n"
                  u"HAVING (((Max(Table2.col1))=\"buzz\") AND ((Table2.col2)<>\"blah\"));",
                  u""},
        Jet3Query{"PassthroughQuery", 112, query({row(1, 8, u"ODBC;", u"", u"ALTER TABLE Table4 DROP COLUMN col5;")}),
                  jet::kQueryPassThrough, u"ALTER TABLE Table4 DROP COLUMN col5;", u"ODBC;"},
        Jet3Query{"SelectQuery", 0,
                  query({row(1, 1), row(3, 2), row(5, null, u"Table1"), row(5, null, u"Table2"),
                         row(5, null, u"Table3"), row(6, 0, u"", u"", u"Table1.*"), row(6, 0, u"", u"", u"Table2.col1"),
                         row(6, 0, u"", u"", u"Table2.col2"), row(6, 0, u"", u"", u"Table3.col3"),
                         row(7, 2, u"Table1", u"Table3", u"Table1.col1 = Table3.col1"),
                         row(7, 1, u"Table3", u"Table2", u"Table3.col1 = Table2.col1"),
                         row(7, 1, u"Table3", u"Table2", u"Table3.col1 = Table2.col2"),
                         row(8, null, u"", u"", u"(((Table2.col2)=\"foo\" Or (Table2.col2) In (\"buzz\",\"bazz\")))"),
                         row(11, null, u"", u"", u"Table2.col1")}),
                  jet::kQuerySelect,
                  u"SELECT DISTINCT Table1.*, Table2.col1, Table2.col2, Table3.col3\r\n"
                  u"FROM (Table1 LEFT JOIN Table3 ON Table1.col1 = Table3.col1) "
                  u"INNER JOIN Table2 ON (Table3.col1 = Table2.col1) AND (Table3.col1 = Table2.col2)\r\n"
                  u"WHERE (((Table2.col2)=\"foo\" Or (Table2.col2) In (\"buzz\",\"bazz\")))\r\n"
                  u"ORDER BY Table2.col1;",
                  u""},
        Jet3Query{"UnionQuery", 128,
                  query({row(1, 9), row(3, 1), row(5, null, u"", u"X7YZ_____1", kUnionPart1),
                         row(5, null, u"", u"X7YZ_____2", kUnionPart2)}),
                  jet::kQuerySetOperation, kUnionPart1 + u"UNION ALL\r\n" + kUnionPart2 + u";", u""},
        Jet3Query{"UpdateQuery", 48,
                  query({row(1, 4), row(2, 10, u"User Name"), row(3, 0), row(5, null, u"Table1"),
                         row(6, 0, u"", u"Table1.col1", u"\"foo\""), row(6, 0, u"", u"Table1.col2", u"[Table2].[col3]"),
                         row(6, 0, u"", u"[Table2].[col1]", u"[User Name]"),
                         row(8, null, u"", u"", u"((([Table2].[col1]) Is Not Null))")}),
                  jet::kQueryUpdate,
                  u"PARAMETERS [User Name] Text ( 255 );\r\n"
                  u"UPDATE Table1 SET Table1.col1 = \"foo\", Table1.col2 = [Table2].[col3], "
                  u"[Table2].[col1] = [User Name]\r\n"
                  u"WHERE ((([Table2].[col1]) Is Not Null));",
                  u""}};
    return all;
}

}  // namespace jettest
