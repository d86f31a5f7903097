#pragma once
// Access's SQL and expressions in SQLite's dialect: a saved query's SELECT
// (or UNION) as the text of a view, a column's default value as a DEFAULT
// clause and a validation rule as a CHECK constraint. Each either translates
// to SQLite SQL that means what Access's text means on the values as the
// SQLite output stores them (Yes/No as 0 and 1, Date/Time as the text
// 'YYYY-MM-DD HH:MM:SS', see output/PortableValue.h), or is refused: never
// a text that means something else. docs/access-sql.md lists what
// translates, what is refused and the differences that remain.
//
// Texts in: UTF-16, as the engine gives them. Texts out: UTF-8.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "db/FieldType.h"

namespace output::sql {

struct Translation {
    std::optional<std::string> sql;  // the SQLite text, when it translates
    std::string reason;              // why not, when it does not (English, one line)
};

// The type of a table's column (the table and the column by their Access
// names, which compare without ASCII case), nullopt for a table or a
// column not known.
using ColumnTypes = std::function<std::optional<db::FieldType>(std::u16string_view table, std::u16string_view column)>;

// A saved SELECT or UNION query's Access SQL (as QueryDef.SQL gives it) as
// one SQLite SELECT statement, without the ending ';'. Refused with a reason
// for what cannot be said in SQLite or would mean something else: a
// parameter, a crosstab, an action or data-definition query, a function
// SQLite lacks, TOP n PERCENT, ... (A pass-through query's SQL is its
// server's dialect, not Access's: it is not for this.)
// With the tables' column types, a Currency or Decimal column (kept as
// TEXT) is compared, ordered and taken by Min and Max as a number; without
// them, as its text where nothing else in the query makes it a number.
Translation sqliteSelect(std::u16string_view accessSql, const ColumnTypes& types = {});

// A column's DefaultValue as the expression of a SQLite DEFAULT clause (as
// it follows the word DEFAULT): literal numbers, texts, Yes/No and #date#
// literals in the form the SQLite output stores values of `type`, and
// Date(), Now() and Time() as the local date and time in that form. nullopt
// for anything else.
std::optional<std::string> sqliteDefault(std::u16string_view accessDefault, db::FieldType type);

// A validation rule as a SQLite CHECK expression (without CHECK and its
// parentheses). A column's rule (">=0", "Is Not Null", "Like \"A*\"") tests
// the column `quotedColumn` (its SQLite name, quoted); a table's rule
// ("[Start]<=[End]") names its columns itself (quotedColumn = nullopt).
// nullopt when the rule does not translate. With the column types and the
// table's Access name, a table's rule compares its Currency and Decimal
// columns (TEXT in the file) as numbers.
std::optional<std::string> sqliteCheck(std::u16string_view rule, std::optional<std::string_view> quotedColumn,
                                       const ColumnTypes& types = {}, std::u16string_view table = {});

}  // namespace output::sql
