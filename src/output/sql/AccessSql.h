#pragma once
// Access's SQL and expression dialect (as Access writes a saved query's SQL,
// a default value and a validation rule), read into a tree that a writer of
// another dialect walks (SqliteDialect.cpp). The reading knows Access alone:
// what a target can say of the tree is its writer's concern.
//
// Names are case-insensitive in Access; the tree keeps them as written.
// A text that does not read raises AccessSqlError with what was wrong.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace output::sql {

class AccessSqlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A #date# literal's parts, as Access reads them: m/d/y (or y-m-d) and an
// optional time; a time alone is on the day date values count from
// (1899-12-30).
struct DateLiteral {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

struct Expr;
struct Select;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum class Kind {
        Number,     // text: the number as written (digits, '.', exponent)
        String,     // text: the text's characters
        Date,       // date
        Boolean,    // boolean: True/False, Yes/No, On/Off
        Null,
        Name,       // parts: [table.]column (or a parameter's name: the reader cannot tell)
        Star,       // parts: [table] before ".*", or none
        Unary,      // op: "-", "+", "Not"; args[0]
        Binary,     // op: "^" "*" "/" "\" "Mod" "+" "-" "&" "=" "<>" "<" ">" "<=" ">=" "And" "Or" "Xor" "Eqv" "Imp"; args[0], args[1]
        Like,       // negated; args[0] LIKE args[1]
        Between,    // negated; args[0] BETWEEN args[1] AND args[2]
        In,         // negated; args[0] IN (args[1...]) or IN (subquery)
        IsNull,     // negated; args[0] IS NULL
        Function,   // text: the name as written; args; star: Count(*)
        Subquery,   // subquery: a scalar (SELECT ...)
        Exists,     // subquery
        Implicit,   // a column rule's own column (">=0" compares it)
    };
    Kind kind;
    std::u16string text;
    std::vector<std::u16string> parts;
    std::u16string op;
    std::vector<ExprPtr> args;
    std::shared_ptr<Select> subquery;
    DateLiteral date;
    bool boolean = false;
    bool negated = false;
    bool star = false;
    bool parenthesized = false;  // written in parentheses
    int depth = 1;               // of the tree below (kMaxDepth at most)
};

// How deep a text's expressions, joins and subqueries may nest: deeper is
// refused as unreadable (a query's text comes from the file).
constexpr int kMaxDepth = 200;

struct SelectItem {
    ExprPtr expr;
    std::optional<std::u16string> alias;
};

struct TableRef {
    enum class Kind { Table, Join, Subquery };
    enum class Join { Inner, Left, Right };
    Kind kind = Kind::Table;
    std::u16string name;                  // Table
    std::optional<std::u16string> alias;  // Table, Subquery
    std::shared_ptr<Select> subquery;     // Subquery
    Join join = Join::Inner;              // Join
    std::unique_ptr<TableRef> left, right;
    ExprPtr on;
    int depth = 1;  // of the joins below (kMaxDepth at most)
};

struct OrderItem {
    ExprPtr expr;
    bool descending = false;
};

struct Select {
    enum class Predicate { All, Distinct, DistinctRow };
    Predicate predicate = Predicate::All;
    std::optional<std::uint64_t> top;
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;  // separated by commas
    bool externalSource = false;  // FROM ... IN 'other database'
    std::optional<std::u16string> into;  // SELECT ... INTO a new table
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::vector<OrderItem> orderBy;
};

// One statement as Access keeps a query: a SELECT, or SELECTs joined by
// UNION [ALL] with the ORDER BY of the whole; any other statement is named
// by its kind alone.
struct Statement {
    enum class Kind { Select, Parameters, Transform, Insert, Update, Delete, DataDefinition, Other };
    Kind kind = Kind::Select;
    std::vector<Select> parts;
    std::vector<bool> unionAll;  // between part i and i+1
    std::vector<OrderItem> orderBy;  // of a union, after its last part
    std::u16string word;  // the first word of a statement not read further
};

// A whole statement (the query's SQL, its ';' and the line breaks between
// its clauses allowed).
Statement readStatement(std::u16string_view text);

// An expression alone (a default value). A column's validation rule may
// leave out the column it tests (">=0", "Between 1 And 10", "\"a\" Or
// \"b\""): with `columnRule`, such a comparison's left side is an Implicit
// node, and a value that stands alone where a condition should is compared
// with the column for equality.
ExprPtr readExpression(std::u16string_view text, bool columnRule = false);

// Whether two names are the same name to Access (ASCII letters compared
// without case).
bool sameName(std::u16string_view a, std::u16string_view b);

}  // namespace output::sql
