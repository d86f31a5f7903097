#pragma once
// A saved query's statement rebuilt from its rows of MSysQueries, in
// Access's own dialect and form: clauses on lines of their own ("\r\n"
// between them), the statement ended by ";", names in brackets where Access
// puts them. A pure function of the rows: what QueryDef.SQL, Type, Connect
// and Parameters give.
//
// The rows, by their Attribute:
//   0 and 255  the query's first and last row
//   1          the kind (Flag: 1 select, 2 make-table, 3 append, 4 update,
//              5 delete, 6 crosstab, 7 data definition, 8 pass-through,
//              9 union); Name1 the target table of a make-table or append
//              query (Name2 the database it is in), the connection text of
//              a pass-through query; Expression the statement of a
//              pass-through or data-definition query, kept as it is
//   2          a parameter: Name1 its name, Flag DAO's type number
//   3          the options (Flag bits: 1 every column (*), 2 DISTINCT, 4
//              WITH OWNERACCESS OPTION, 8 DISTINCTROW, 16 TOP Name1, 32
//              PERCENT; of a union, 2 makes its parts UNION, else UNION ALL)
//   4          the database the tables are in (Name1; Name2 its connection)
//   5          a table: Name1, Name2 its alias; of a union, Expression the
//              text of one part
//   6          a column: Expression, Name1 its alias, Name2 the target
//              column of an append or update query; of a crosstab, Flag 0
//              the value (TRANSFORM), 1 the column heading (PIVOT), 2 a row
//              heading
//   7          a join: Name1 and Name2 the two tables (by alias where they
//              have one), Expression the condition, Flag 1 INNER, 2 LEFT,
//              3 RIGHT
//   8          WHERE, 9 GROUP BY (a crosstab's column heading, Flag 1,
//              left out), 10 HAVING: Expression
//   11         ORDER BY: Expression, Name1 "D" for descending
// A row of another attribute, a flag out of range or a row missing is
// never guessed at: the statement says what the rows do say, and
// `problem` says what was not understood.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readerlink/Design.h"

namespace jet {

// DAO's QueryDef.Type numbers.
enum : std::int32_t {
    kQuerySelect = 0,
    kQueryCrosstab = 16,
    kQueryDelete = 32,
    kQueryUpdate = 48,
    kQueryAppend = 64,
    kQueryMakeTable = 80,
    kQueryDataDefinition = 96,
    kQueryPassThrough = 112,
    kQuerySetOperation = 128,
};

struct QueryParameterText {
    std::u16string name;
    std::int16_t type = 0;  // DAO's field type number
};

struct QueryText {
    std::int32_t type = kQuerySelect;
    std::u16string sql;
    std::u16string connect;  // a pass-through query's connection, its password hidden
    std::vector<QueryParameterText> parameters;
    std::string problem;  // empty when every row was understood
};

// The query of these rows (in the order MSysQueries holds them);
// `catalogFlags` is its catalogue entry's flag word, whose type bits give
// the kind when the rows do not.
QueryText queryText(const std::vector<readerlink::QueryRow>& rows, std::uint32_t catalogFlags);

// The connection text with the value of each PWD= part replaced by
// asterisks.
std::u16string hidePassword(std::u16string_view connect);

// A name as Access writes it in a statement: in brackets unless it is made
// of letters, digits and underscores only, does not start with a digit and
// is not a word of the statement's own (SELECT, ORDER, GROUP, ...).
std::u16string sqlName(std::u16string_view name);

}  // namespace jet
