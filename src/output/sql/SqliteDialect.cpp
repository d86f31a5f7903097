#include "output/sql/SqliteDialect.h"

#include <array>
#include <cstdint>
#include <functional>

#include "output/sql/AccessSql.h"
#include "platform/text/CodePage.h"
#include "platform/text/OleDate.h"

// The choices this writer makes (docs/access-sql.md says them to the user):
//   - names are quoted `so`: SQLite takes a "double-quoted" name that names
//     no column as a text, which would turn a parameter into a constant;
//   - each comparison of values compares texts without ASCII case, as
//     Access does (COLLATE NOCASE on its left side; LIKE does so already),
//     and ORDER BY and GROUP BY order and group them so;
//   - a comparison with a number compares numbers (the other side CAST AS
//     NUMERIC), as Currency and Decimal values are kept as TEXT;
//   - True is 1, as the SQLite output stores a Yes/No value;
//   - dates are texts in the SQLite output's form and compare as such;
//   - what SQLite cannot say, or would say with another meaning, is
//     refused with the reason.

namespace output::sql {

namespace {

struct Refused {
    std::string reason;
};

[[noreturn]] void refuse(std::string reason) { throw Refused{std::move(reason)}; }

std::string utf8(std::u16string_view text) {
    std::string out;
    platform::wideToUtf8(text, out);
    return out;
}

std::string quoteName(std::u16string_view name) {
    std::string out = "`";
    for (const char c : utf8(name)) {
        if (c == '`') out += '`';
        out += c;
    }
    out += '`';
    return out;
}

std::string quoteText(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

// The text the SQLite output stores for a Date/Time value
// (output/PortableValue.cpp): the date alone at midnight, the time alone
// on the day date values count from.
std::string storedDateText(const DateLiteral& d) {
    std::string out;
    platform::appendIsoDateText(out, {d.year, d.month, d.day, d.hour, d.minute, d.second});
    return out;
}

constexpr std::string_view kDate = "date('now','localtime')";
constexpr std::string_view kTime = "time('now','localtime')";
// Now() at midnight is stored as the date alone.
constexpr std::string_view kNow =
    "CASE WHEN time('now','localtime') = '00:00:00' THEN date('now','localtime') ELSE datetime('now','localtime') END";

std::string numberText(std::u16string_view text) {
    std::string out = utf8(text);
    if (!out.empty() && out.front() == '.') out.insert(out.begin(), '0');
    return out;
}

bool isFunction(const Expr& e, std::u16string_view name) { return e.kind == Expr::Kind::Function && sameName(e.text, name); }

// A number, or a number's negation, or True/False: a comparison with it
// compares numbers.
bool isNumericLiteral(const Expr& e) {
    if (e.kind == Expr::Kind::Number || e.kind == Expr::Kind::Boolean) return true;
    return e.kind == Expr::Kind::Unary && (e.op == u"-" || e.op == u"+") && isNumericLiteral(*e.args[0]);
}

bool isDateValue(const Expr& e) {
    return e.kind == Expr::Kind::Date || isFunction(e, u"Date") || isFunction(e, u"Now") || isFunction(e, u"Time");
}

enum class Mode { Query, Check };

class Writer {
public:
    Writer(Mode mode, std::optional<std::string_view> implicitColumn, const ColumnTypes& types = {})
        : mode_(mode), implicit_(implicitColumn), types_(types) {}

    std::string statement(const Statement& st) {
        switch (st.kind) {
            case Statement::Kind::Select: break;
            case Statement::Kind::Parameters: refuse("a query with parameters (PARAMETERS): a view has none");
            case Statement::Kind::Transform: refuse("a crosstab query (TRANSFORM ... PIVOT): SQLite has no pivot");
            case Statement::Kind::Insert: refuse("an append query (INSERT INTO) changes data: no view");
            case Statement::Kind::Update: refuse("an update query (UPDATE) changes data: no view");
            case Statement::Kind::Delete: refuse("a delete query (DELETE) changes data: no view");
            case Statement::Kind::DataDefinition: refuse("a data-definition query (" + utf8(st.word) + "): no view");
            case Statement::Kind::Other: refuse("not a SELECT statement (" + utf8(st.word) + ")");
        }
        std::string out;
        // A UNION (not ALL) takes rows that differ in case alone as one, as
        // Access does, when the first part's columns compare so.
        bool unionDistinct = false;
        for (const bool all : st.unionAll) unionDistinct = unionDistinct || !all;
        for (std::size_t i = 0; i < st.parts.size(); ++i) {
            const bool inUnion = st.parts.size() > 1;
            if (i > 0) out += st.unionAll[i - 1] ? " UNION ALL " : " UNION ";
            if (inUnion && (st.parts[i].top || !st.parts[i].orderBy.empty()))
                refuse("TOP or ORDER BY in one part of a union");
            if (st.parts[i].into) refuse("a make-table query (SELECT ... INTO) changes data: no view");
            out += select(st.parts[i], i == 0 || !inUnion, i == 0 && unionDistinct);
        }
        if (!st.orderBy.empty()) {
            out += " ORDER BY ";
            for (std::size_t i = 0; i < st.orderBy.size(); ++i) {
                if (i > 0) out += ", ";
                const Expr& e = *st.orderBy[i].expr;
                // A union's order names the columns of its result, which
                // SQLite names by the column alone.
                if (e.kind != Expr::Kind::Name) refuse("a union ordered by an expression");
                out += quoteName(e.parts.back()) + " COLLATE NOCASE";
                if (st.orderBy[i].descending) out += " DESC";
            }
        }
        return out;
    }

    // A rule's expression, its names those of `table`'s columns.
    std::string checkExpression(const Expr& e, std::u16string_view table) {
        scopes_.push_back(Scope{{{std::u16string(table), std::u16string(table)}}});
        std::string out = expression(e);
        scopes_.pop_back();
        return out;
    }

    // An expression's text. Some are written with a part more than once
    // (Int(x), a & b): a text that grows past a megabyte is refused.
    std::string expression(const Expr& e) {
        std::string out = expressionText(e);
        if (out.size() > kMaxText) refuse("an expression too long in SQLite (over a megabyte)");
        return out;
    }

private:
    static constexpr std::size_t kMaxText = std::size_t{1} << 20;

    std::string expressionText(const Expr& e) {
        switch (e.kind) {
            case Expr::Kind::Number: return numberText(e.text);
            case Expr::Kind::String: return quoteText(utf8(e.text));
            case Expr::Kind::Date: return quoteText(storedDateText(e.date));
            case Expr::Kind::Boolean: return e.boolean ? "1" : "0";
            case Expr::Kind::Null: return "NULL";
            case Expr::Kind::Implicit:
                if (!implicit_) refuse("a comparison without its left side");
                return std::string(*implicit_);
            case Expr::Kind::Name: {
                if (mode_ == Mode::Check && implicit_) refuse("a column's rule naming a column");
                std::string out;
                for (std::size_t i = 0; i < e.parts.size(); ++i) {
                    if (i > 0) out += '.';
                    out += quoteName(e.parts[i]);
                }
                return out;
            }
            case Expr::Kind::Star: {
                std::string out;
                for (const auto& part : e.parts) out += quoteName(part) + ".";
                return out + "*";
            }
            case Expr::Kind::Unary: {
                const std::string operand = expression(*e.args[0]);
                if (e.op == u"Not") return "(NOT " + operand + ")";
                if (e.op == u"-") {
                    if (isDateValue(*e.args[0])) refuse("a negated date");
                    return "(- " + operand + ")";
                }
                return operand;
            }
            case Expr::Kind::Binary: return binary(e);
            case Expr::Kind::Like: return like(e);
            case Expr::Kind::Between: {
                const bool numeric = isNumericLiteral(*e.args[1]) && isNumericLiteral(*e.args[2]);
                return "(" + comparedSide(*e.args[0], numeric) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") +
                       expression(*e.args[1]) + " AND " + expression(*e.args[2]) + ")";
            }
            case Expr::Kind::In: {
                if (e.subquery) {
                    subqueryAllowed();
                    return "(" + comparedSide(*e.args[0], false) + (e.negated ? " NOT IN (" : " IN (") +
                           select(*e.subquery, true) + "))";
                }
                bool numeric = true;
                for (std::size_t i = 1; i < e.args.size(); ++i) numeric = numeric && isNumericLiteral(*e.args[i]);
                std::string out = "(" + comparedSide(*e.args[0], numeric) + (e.negated ? " NOT IN (" : " IN (");
                for (std::size_t i = 1; i < e.args.size(); ++i) {
                    if (i > 1) out += ", ";
                    out += expression(*e.args[i]);
                }
                return out + "))";
            }
            case Expr::Kind::IsNull:
                return "(" + expression(*e.args[0]) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
            case Expr::Kind::Function: return function(e);
            case Expr::Kind::Subquery:
                subqueryAllowed();
                return "(" + select(*e.subquery, true) + ")";
            case Expr::Kind::Exists:
                subqueryAllowed();
                return "(EXISTS (" + select(*e.subquery, true) + "))";
        }
        refuse("an expression of no known kind");
    }

    void subqueryAllowed() const {
        if (mode_ == Mode::Check) refuse("a subquery, which a CHECK constraint cannot hold");
    }

    // The tables a SELECT reads, each by the name the query gives it (its
    // alias, or its own) and its own name (none for a subquery's rows).
    struct Scope {
        std::vector<std::pair<std::u16string, std::u16string>> tables;
    };
    struct InScope {
        InScope(Writer& w, const Select& s) : writer(w) {
            Scope scope;
            const std::function<void(const TableRef&)> add = [&](const TableRef& t) {
                switch (t.kind) {
                    case TableRef::Kind::Table: scope.tables.emplace_back(t.alias.value_or(t.name), t.name); break;
                    case TableRef::Kind::Subquery: scope.tables.emplace_back(t.alias.value_or(u""), u""); break;
                    case TableRef::Kind::Join:
                        add(*t.left);
                        add(*t.right);
                        break;
                }
            };
            for (const TableRef& t : s.from) add(t);
            writer.scopes_.push_back(std::move(scope));
        }
        ~InScope() { writer.scopes_.pop_back(); }
        InScope(const InScope&) = delete;
        InScope& operator=(const InScope&) = delete;
        Writer& writer;
    };

    // The type of the column a name names, when the tables' types are
    // known and the name is found in one table of the nearest SELECT that
    // has it.
    std::optional<db::FieldType> typeOf(const Expr& e) const {
        if (!types_ || e.kind != Expr::Kind::Name) return std::nullopt;
        for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
            if (e.parts.size() == 2) {
                for (const auto& [name, table] : scope->tables)
                    if (sameName(name, e.parts[0])) return table.empty() ? std::nullopt : types_(table, e.parts[1]);
                continue;
            }
            std::optional<db::FieldType> found;
            int tables = 0;
            for (const auto& [name, table] : scope->tables) {
                if (table.empty()) return std::nullopt;  // a subquery's columns are not known
                if (const auto type = types_(table, e.parts[0])) {
                    found = type;
                    ++tables;
                }
            }
            if (tables == 1) return found;
            if (tables > 1) return std::nullopt;
        }
        return std::nullopt;
    }

    // A Currency or Decimal column, whose values are TEXT.
    bool isNumberText(const Expr& e) const {
        const auto type = typeOf(e);
        return type && (*type == db::FieldType::Currency || *type == db::FieldType::Decimal);
    }

    std::string asNumber(const Expr& e) { return "CAST(" + expression(e) + " AS NUMERIC)"; }

    // A column known to hold no text (a number, a date, a Yes/No): its
    // comparisons need no collation.
    bool isKnownNotText(const Expr& e) const {
        const auto type = typeOf(e);
        return type && *type != db::FieldType::Text && *type != db::FieldType::Memo;
    }

    // The left side of a comparison: compared as a number with a number
    // (or when it is a number kept as text), else texts without ASCII case
    // (what is known to be no text as it is).
    std::string comparedSide(const Expr& e, bool withNumber) {
        if (withNumber || isNumberText(e)) return asNumber(e);
        if (isKnownNotText(e)) return expression(e);
        return expression(e) + " COLLATE NOCASE";
    }

    std::string binary(const Expr& e) {
        const Expr& a = *e.args[0];
        const Expr& b = *e.args[1];
        const std::u16string& op = e.op;
        if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
            const std::string sqlOp = op == u"<>" ? "<>" : utf8(op);
            if (isNumericLiteral(b)) return "(" + comparedSide(a, true) + " " + sqlOp + " " + expression(b) + ")";
            if (isNumericLiteral(a)) return "(" + expression(a) + " " + sqlOp + " " + asNumber(b) + ")";
            return "(" + comparedSide(a, false) + " " + sqlOp + " " + (isNumberText(b) ? asNumber(b) : expression(b)) +
                   ")";
        }
        if (op == u"And" || op == u"Or")
            return "(" + expression(a) + (op == u"And" ? " AND " : " OR ") + expression(b) + ")";
        if (op == u"Xor" || op == u"Eqv" || op == u"Imp")
            refuse("the operator " + utf8(op) + " (bitwise on numbers in Access)");
        if (op == u"&") return concatenation(e);
        if (op == u"+" || op == u"-") {
            if (a.kind == Expr::Kind::String || b.kind == Expr::Kind::String)
                refuse("'" + utf8(op) + "' with a text (Access joins texts with +, SQLite adds numbers)");
            if (isDateValue(a) || isDateValue(b)) refuse("arithmetic on dates (kept as texts)");
            return "(" + expression(a) + " " + utf8(op) + " " + expression(b) + ")";
        }
        if (op == u"*") {
            if (isDateValue(a) || isDateValue(b)) refuse("arithmetic on dates (kept as texts)");
            return "(" + expression(a) + " * " + expression(b) + ")";
        }
        if (op == u"/") {
            if (isDateValue(a) || isDateValue(b)) refuse("arithmetic on dates (kept as texts)");
            // Access divides as floating point numbers, SQLite's integers
            // would divide as integers.
            return "(CAST(" + expression(a) + " AS REAL) / " + expression(b) + ")";
        }
        if (op == u"\\" || op == u"Mod") {
            if (isDateValue(a) || isDateValue(b)) refuse("arithmetic on dates (kept as texts)");
            // Both sides made whole numbers first, as Access does.
            return "(CAST(round(" + expression(a) + ") AS INTEGER) " + (op == u"Mod" ? "%" : "/") + " CAST(round(" +
                   expression(b) + ") AS INTEGER))";
        }
        if (op == u"^") refuse("the power operator ^ (SQLite's pow() is not in every build)");
        refuse("the operator " + utf8(op));
    }

    // a & b & c: the texts joined, a Null as an empty text, Null only when
    // every part is Null.
    std::string concatenation(const Expr& e) {
        std::vector<const Expr*> parts;
        const std::function<void(const Expr&)> flatten = [&](const Expr& x) {
            // (& is associative, in parentheses or not, with Nulls too)
            if (x.kind == Expr::Kind::Binary && x.op == u"&") {
                flatten(*x.args[0]);
                flatten(*x.args[1]);
            } else {
                parts.push_back(&x);
            }
        };
        flatten(e);
        bool neverNull = false;
        std::string joined, allNull;
        for (const Expr* p : parts) {
            if (isNumericLiteral(*p) || isDateValue(*p))
                refuse("& with a number or a date (Access writes it in the regional settings' form)");
            const std::string text = expression(*p);
            if (!joined.empty()) joined += " || ";
            if (p->kind == Expr::Kind::String) {
                joined += text;
                neverNull = true;
            } else {
                joined += "ifnull(" + text + ", '')";
                if (!allNull.empty()) allNull += " AND ";
                allNull += text + " IS NULL";
            }
        }
        if (neverNull) return "(" + joined + ")";
        return "(CASE WHEN " + allNull + " THEN NULL ELSE " + joined + " END)";
    }

    // Access's LIKE pattern (* any text, ? one character, [*] one of the
    // special characters itself) as SQLite's (% and _, with \ escaping a
    // % or _ that is meant as itself).
    std::string like(const Expr& e) {
        const Expr& pattern = *e.args[1];
        if (pattern.kind != Expr::Kind::String) refuse("LIKE with a pattern that is not a written text");
        const std::u16string& p = pattern.text;
        std::u16string out;
        bool escaped = false;
        for (std::size_t i = 0; i < p.size(); ++i) {
            const char16_t c = p[i];
            if (c == u'*') out += u'%';
            else if (c == u'?') out += u'_';
            else if (c == u'#') refuse("LIKE with # (one digit), which SQLite's LIKE lacks");
            else if (c == u'[') {
                // [x] with one special character x stands for x itself.
                if (i + 2 < p.size() && p[i + 2] == u']' && std::u16string_view(u"*?#[").find(p[i + 1]) != std::u16string_view::npos) {
                    out += p[i + 1];
                    i += 2;
                } else {
                    refuse("LIKE with a list of characters [...], which SQLite's LIKE lacks");
                }
            } else if (c == u'%' || c == u'_' || c == u'\\') {
                out += u'\\';
                out += c;
                escaped = true;
            } else {
                out += c;
            }
        }
        return "(" + expression(*e.args[0]) + (e.negated ? " NOT LIKE " : " LIKE ") + quoteText(utf8(out)) +
               (escaped ? " ESCAPE '\\')" : ")");
    }

    void arity(const Expr& e, std::size_t least, std::size_t most) const {
        if (e.star || e.args.size() < least || e.args.size() > most)
            refuse(utf8(e.text) + "() with " + std::to_string(e.args.size()) + " arguments");
    }

    std::string function(const Expr& e) {
        const auto is = [&](std::u16string_view n) { return sameName(e.text, n); };
        const auto arg = [&](std::size_t i) { return expression(*e.args[i]); };
        if (is(u"Date") || is(u"Now") || is(u"Time")) {
            arity(e, 0, 0);
            if (mode_ == Mode::Check) refuse(utf8(e.text) + "(), which changes, in a CHECK constraint");
            return "(" + std::string(is(u"Date") ? kDate : is(u"Time") ? kTime : kNow) + ")";
        }
        static constexpr std::array<std::u16string_view, 5> kAggregates{u"Count", u"Sum", u"Avg", u"Min", u"Max"};
        for (const auto name : kAggregates)
            if (is(name)) {
                if (mode_ == Mode::Check) refuse("an aggregate in a CHECK constraint");
                std::string lower = utf8(name);
                for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                if (e.star) {
                    if (!is(u"Count")) refuse(utf8(e.text) + "(*)");
                    return "count(*)";
                }
                arity(e, 1, 1);
                if ((is(u"Min") || is(u"Max")) && isNumberText(*e.args[0])) return lower + "(" + asNumber(*e.args[0]) + ")";
                return lower + "(" + arg(0) + ")";
            }
        if (is(u"IIf")) {
            arity(e, 3, 3);
            return "(CASE WHEN " + arg(0) + " THEN " + arg(1) + " ELSE " + arg(2) + " END)";
        }
        if (is(u"Switch")) {
            if (e.args.empty() || e.args.size() % 2 != 0) refuse("Switch() without pairs of arguments");
            std::string out = "(CASE";
            for (std::size_t i = 0; i < e.args.size(); i += 2) out += " WHEN " + arg(i) + " THEN " + arg(i + 1);
            return out + " END)";
        }
        if (is(u"Nz")) {
            // Nz(x) alone gives an empty value whose kind depends on where it goes.
            if (e.args.size() != 2) refuse("Nz() without its value for Null");
            return "coalesce(" + arg(0) + ", " + arg(1) + ")";
        }
        if (is(u"IsNull")) {
            arity(e, 1, 1);
            return "(" + arg(0) + " IS NULL)";
        }
        if (is(u"Len")) {
            arity(e, 1, 1);
            return "length(" + arg(0) + ")";
        }
        if (is(u"Mid")) {
            arity(e, 2, 3);
            return "substr(" + arg(0) + ", " + arg(1) + (e.args.size() == 3 ? ", " + arg(2) : std::string()) + ")";
        }
        if (is(u"Left")) {
            arity(e, 2, 2);
            return "substr(" + arg(0) + ", 1, " + arg(1) + ")";
        }
        if (is(u"Right")) {
            arity(e, 2, 2);
            const std::string s = arg(0);
            return "substr(" + s + ", max(length(" + s + ") - (" + arg(1) + ") + 1, 1))";
        }
        if (is(u"UCase") || is(u"LCase")) {
            arity(e, 1, 1);
            return std::string(is(u"UCase") ? "upper(" : "lower(") + arg(0) + ")";
        }
        if (is(u"Trim") || is(u"LTrim") || is(u"RTrim")) {
            arity(e, 1, 1);
            return std::string(is(u"Trim") ? "trim(" : is(u"LTrim") ? "ltrim(" : "rtrim(") + arg(0) + ", ' ')";
        }
        if (is(u"Int") || is(u"Fix")) {
            arity(e, 1, 1);
            const std::string x = arg(0);
            // Fix cuts toward zero; Int goes down to the next whole number.
            if (is(u"Fix")) return "CAST(" + x + " AS INTEGER)";
            return "(CASE WHEN " + x + " < CAST(" + x + " AS INTEGER) THEN CAST(" + x + " AS INTEGER) - 1 ELSE CAST(" + x +
                   " AS INTEGER) END)";
        }
        // The parts of a Date/Time value in its stored text: 8 characters
        // a time alone (on 1899-12-30), 10 a date alone, 19 both.
        struct DatePart {
            std::u16string_view name;
            const char* timeOnly;
            const char* dateOnly;  // nullptr: as with both
            int start;             // in 'YYYY-MM-DD HH:MM:SS'
        };
        static constexpr std::array<DatePart, 6> kParts{{{u"Year", "1899", nullptr, 1},
                                                         {u"Month", "12", nullptr, 6},
                                                         {u"Day", "30", nullptr, 9},
                                                         {u"Hour", "substr(%, 1, 2)", "0", 12},
                                                         {u"Minute", "substr(%, 4, 2)", "0", 15},
                                                         {u"Second", "substr(%, 7, 2)", "0", 18}}};
        for (const DatePart& part : kParts)
            if (is(part.name)) {
                arity(e, 1, 1);
                if (e.args[0]->kind == Expr::Kind::String || isNumericLiteral(*e.args[0]))
                    refuse(utf8(e.text) + "() of a text or a number");
                const std::string x = arg(0);
                const auto withX = [&](std::string_view pattern) {
                    std::string out;
                    for (const char c : pattern) out += c == '%' ? x : std::string(1, c);
                    return out;
                };
                const int length = part.start == 1 ? 4 : 2;
                std::string out = "(CASE length(" + x + ") WHEN 8 THEN CAST(" + withX(part.timeOnly) + " AS INTEGER)";
                if (part.dateOnly) out += " WHEN 10 THEN " + std::string(part.dateOnly);
                return out + " ELSE CAST(substr(" + x + ", " + std::to_string(part.start) + ", " +
                       std::to_string(length) + ") AS INTEGER) END)";
            }
        if (is(u"Abs")) {
            arity(e, 1, 1);
            return "abs(" + arg(0) + ")";
        }
        if (is(u"InStr")) {
            // Access compares the texts without case.
            if (e.args.size() != 2) refuse("InStr() with a start or a comparison argument");
            return "instr(lower(" + arg(0) + "), lower(" + arg(1) + "))";
        }
        refuse("the function " + utf8(e.text) + "(), which is not translated for SQLite");
    }

    std::string tableRef(const TableRef& t, bool nested) {
        switch (t.kind) {
            case TableRef::Kind::Table: {
                std::string out = quoteName(t.name);
                if (t.alias) out += " AS " + quoteName(*t.alias);
                return out;
            }
            case TableRef::Kind::Subquery: {
                std::string out = "(" + select(*t.subquery, true) + ")";
                if (t.alias) out += " AS " + quoteName(*t.alias);
                return out;
            }
            case TableRef::Kind::Join: {
                const char* word = t.join == TableRef::Join::Inner ? " INNER JOIN "
                                   : t.join == TableRef::Join::Left ? " LEFT JOIN "
                                                                    : " RIGHT JOIN ";
                std::string out = tableRef(*t.left, false) + word + tableRef(*t.right, true) + " ON " + expression(*t.on);
                return nested ? "(" + out + ")" : out;
            }
        }
        refuse("a table of no known kind");
    }

    static bool namesAColumnIn(const Expr& e) {
        if (e.kind == Expr::Kind::Name || e.kind == Expr::Kind::Star) return true;
        for (const auto& a : e.args)
            if (namesAColumnIn(*a)) return true;
        return false;
    }
    static bool namesAColumn(const Select& s) {
        for (const auto& item : s.items)
            if (namesAColumnIn(*item.expr)) return true;
        return (s.where && namesAColumnIn(*s.where)) || (s.having && namesAColumnIn(*s.having));
    }

    static std::optional<std::u16string> outputName(const SelectItem& item) {
        if (item.alias) return item.alias;
        if (item.expr->kind == Expr::Kind::Name) return item.expr->parts.back();
        return std::nullopt;
    }

    // `first`: the statement's first (or only) part, whose names are the
    // result's.
    // `foldCase`: the columns compare texts without ASCII case (a union's
    // first part); a DISTINCT's do so too.
    std::string select(const Select& s, bool first, bool foldCase = false) {
        const InScope scope(*this, s);
        const bool fold = foldCase || s.predicate == Select::Predicate::Distinct;
        if (s.externalSource) refuse("a query of another database (IN '...')");
        if (s.into) refuse("a make-table query (SELECT ... INTO) changes data: no view");
        if (s.topPercent) refuse("TOP n PERCENT, which SQLite's LIMIT cannot say");
        std::string out = "SELECT ";
        switch (s.predicate) {
            case Select::Predicate::All: break;
            case Select::Predicate::Distinct: out += "DISTINCT "; break;
            case Select::Predicate::DistinctRow:
                // Of one table, DISTINCTROW leaves every record: it has
                // no effect. Over joins it keeps one row per distinct set
                // of records, which SQLite cannot say.
                if (s.from.size() != 1 || s.from[0].kind != TableRef::Kind::Table)
                    refuse("DISTINCTROW over more than one table");
                break;
        }
        // TOP n with ORDER BY keeps, as Access does, every row tied with
        // the n-th: the rows are ranked in the order and those ranked n or
        // better kept, in the rank's order (which is the order's).
        const bool ranked = s.top && !s.orderBy.empty();
        if (ranked && s.predicate == Select::Predicate::Distinct) refuse("TOP n with DISTINCT and ORDER BY");
        // Access names an expression without a name Expr1000, Expr1001, ...;
        // two columns of the same name from two tables by their tables.
        std::vector<std::u16string> names;
        int unnamed = 1000;
        for (std::size_t i = 0; i < s.items.size(); ++i) {
            const SelectItem& item = s.items[i];
            if (i > 0) out += ", ";
            out += expression(*item.expr);
            if (fold && item.expr->kind != Expr::Kind::Star) out += " COLLATE NOCASE";
            if (!first && !ranked && !fold) continue;
            std::optional<std::u16string> name;
            if (item.alias) {
                name = *item.alias;
            } else if (item.expr->kind == Expr::Kind::Name) {
                bool clash = false;
                for (std::size_t j = 0; j < s.items.size(); ++j) {
                    if (j == i) continue;
                    const auto other = outputName(s.items[j]);
                    if (other && sameName(*other, item.expr->parts.back())) clash = true;
                }
                if (clash) {
                    if (item.expr->parts.size() < 2) refuse("two result columns of one name");
                    name = item.expr->parts[0] + u"." + item.expr->parts[1];
                } else if (ranked || fold) {
                    name = item.expr->parts.back();
                }
            } else if (item.expr->kind != Expr::Kind::Star) {
                const std::string number = "Expr" + std::to_string(unnamed++);
                name = std::u16string(number.begin(), number.end());
            } else if (ranked) {
                refuse("TOP n with ORDER BY and * (the columns' names are not known here)");
            }
            if (name) {
                out += " AS " + quoteName(*name);
                for (const auto& other : names)
                    if (ranked && sameName(other, *name)) refuse("TOP n with ORDER BY and two columns of one name");
                names.push_back(*name);
            }
        }
        // A name in WHERE, GROUP BY, HAVING, ORDER BY or ON that is also
        // the alias of another column: SQLite may take the alias's value
        // there, Access never does (to Access it is the table's column, or
        // a parameter).
        const std::function<void(const Expr&, const char*)> noAliasClash = [&](const Expr& e, const char* clause) {
            if (e.kind == Expr::Kind::Name && e.parts.size() == 1) {
                for (const SelectItem& item : s.items)
                    if (item.alias && sameName(*item.alias, e.parts[0]) &&
                        !(item.expr->kind == Expr::Kind::Name && sameName(item.expr->parts.back(), e.parts[0])))
                        refuse(std::string(clause) + " names " + utf8(e.parts[0]) + ", also another column's alias");
            }
            for (const auto& a : e.args) noAliasClash(*a, clause);
        };
        const std::function<void(const TableRef&)> noAliasClashInJoins = [&](const TableRef& t) {
            if (t.kind != TableRef::Kind::Join) return;
            noAliasClash(*t.on, "ON");
            noAliasClashInJoins(*t.left);
            noAliasClashInJoins(*t.right);
        };
        for (const TableRef& t : s.from) noAliasClashInJoins(t);
        if (s.where) noAliasClash(*s.where, "WHERE");
        if (s.having) noAliasClash(*s.having, "HAVING");
        std::string order;
        for (std::size_t i = 0; i < s.orderBy.size(); ++i) {
            const Expr& e = *s.orderBy[i].expr;
            if (isNumericLiteral(e)) refuse("ORDER BY a number");
            noAliasClash(e, "ORDER BY");
            if (i > 0) order += ", ";
            order += isNumberText(e) ? asNumber(e) : expression(e) + " COLLATE NOCASE";
            if (s.orderBy[i].descending) order += " DESC";
        }
        if (ranked) {
            for (const auto& name : names)
                if (sameName(name, u"~rank")) refuse("a column named ~rank");
            out += ", rank() OVER (ORDER BY " + order + ") AS `~rank`";
        }
        if (s.from.empty() && namesAColumn(s)) refuse("a SELECT without FROM that names columns");
        if (!s.from.empty()) {
            out += " FROM ";
            for (std::size_t i = 0; i < s.from.size(); ++i) {
                if (i > 0) out += ", ";
                out += tableRef(s.from[i], s.from.size() > 1);
            }
        }
        if (s.where) out += " WHERE " + expression(*s.where);
        if (!s.groupBy.empty()) {
            out += " GROUP BY ";
            for (std::size_t i = 0; i < s.groupBy.size(); ++i) {
                noAliasClash(*s.groupBy[i], "GROUP BY");
                if (i > 0) out += ", ";
                out += expression(*s.groupBy[i]) + " COLLATE NOCASE";
            }
        }
        if (s.having) out += " HAVING " + expression(*s.having);
        if (ranked) {
            std::string outer = "SELECT ";
            for (std::size_t i = 0; i < names.size(); ++i) outer += (i > 0 ? ", " : "") + quoteName(names[i]);
            return outer + " FROM (" + out + ") WHERE `~rank` <= " + std::to_string(*s.top) + " ORDER BY `~rank`";
        }
        if (!order.empty()) out += " ORDER BY " + order;
        if (s.top) out += " LIMIT " + std::to_string(*s.top);
        return out;
    }

    Mode mode_;
    std::optional<std::string_view> implicit_;
    ColumnTypes types_;
    std::vector<Scope> scopes_;
};

// A whole number within [least, most], written without sign or exponent
// (the sign apart).
std::optional<std::string> wholeNumber(const Expr& e, std::int64_t least, std::int64_t most) {
    bool negative = false;
    const Expr* n = &e;
    if (n->kind == Expr::Kind::Unary && n->op == u"-") {
        negative = true;
        n = n->args[0].get();
    }
    if (n->kind != Expr::Kind::Number || n->text.find_first_not_of(u"0123456789") != std::u16string::npos ||
        n->text.size() > 12)
        return std::nullopt;
    std::int64_t value = std::stoll(utf8(n->text));
    if (negative) value = -value;
    if (value < least || value > most) return std::nullopt;
    return std::to_string(value);
}

// A number with at most four decimals as Currency's stored text (four
// decimals always).
std::optional<std::string> currencyText(const Expr& e) {
    bool negative = false;
    const Expr* n = &e;
    if (n->kind == Expr::Kind::Unary && n->op == u"-") {
        negative = true;
        n = n->args[0].get();
    }
    if (n->kind != Expr::Kind::Number || n->text.find_first_not_of(u"0123456789.") != std::u16string::npos)
        return std::nullopt;
    std::string text = utf8(n->text);
    const std::size_t dot = text.find('.');
    std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (fraction.size() > 4) return std::nullopt;
    fraction.append(4 - fraction.size(), '0');
    while (whole.size() > 1 && whole.front() == '0') whole.erase(whole.begin());
    if (whole.empty()) whole = "0";
    if (whole.size() > 15) return std::nullopt;
    const bool zero = whole == "0" && fraction == "0000";
    return quoteText((negative && !zero ? "-" : "") + whole + "." + fraction);
}

}  // namespace

Translation sqliteSelect(std::u16string_view accessSql, const ColumnTypes& types) {
    try {
        const Statement st = readStatement(accessSql);
        return {Writer(Mode::Query, std::nullopt, types).statement(st), {}};
    } catch (const Refused& r) {
        return {std::nullopt, r.reason};
    } catch (const AccessSqlError& e) {
        return {std::nullopt, std::string("not read as Access's SQL: ") + e.what()};
    }
}

std::optional<std::string> sqliteDefault(std::u16string_view accessDefault, db::FieldType type) {
    ExprPtr e;
    try {
        e = readExpression(accessDefault);
    } catch (const AccessSqlError&) {
        return std::nullopt;
    }
    using db::FieldType;
    switch (e->kind) {
        case Expr::Kind::Function:
            if (type != FieldType::DateTime || !e->args.empty() || e->star) return std::nullopt;
            if (sameName(e->text, u"Date")) return "(" + std::string(kDate) + ")";
            if (sameName(e->text, u"Time")) return "(" + std::string(kTime) + ")";
            if (sameName(e->text, u"Now")) return "(" + std::string(kNow) + ")";
            return std::nullopt;
        case Expr::Kind::Date:
            if (type != FieldType::DateTime) return std::nullopt;
            return quoteText(storedDateText(e->date));
        case Expr::Kind::String:
            if (type != FieldType::Text && type != FieldType::Memo) return std::nullopt;
            return quoteText(utf8(e->text));
        case Expr::Kind::Boolean:
            if (type != FieldType::Boolean) return std::nullopt;
            return e->boolean ? "1" : "0";
        case Expr::Kind::Number:
        case Expr::Kind::Unary: break;
        default: return std::nullopt;
    }
    if (e->kind == Expr::Kind::Unary && (e->op != u"-" || e->args[0]->kind != Expr::Kind::Number)) return std::nullopt;
    switch (type) {
        case FieldType::Boolean: {
            const auto n = wholeNumber(*e, INT32_MIN, INT32_MAX);
            if (!n) return std::nullopt;
            return *n == "0" ? "0" : "1";
        }
        case FieldType::Byte: return wholeNumber(*e, 0, 255);
        case FieldType::Integer: return wholeNumber(*e, INT16_MIN, INT16_MAX);
        case FieldType::Long: return wholeNumber(*e, INT32_MIN, INT32_MAX);
        case FieldType::Single:
        case FieldType::Double: {
            const Expr& n = e->kind == Expr::Kind::Unary ? *e->args[0] : *e;
            return (e->kind == Expr::Kind::Unary ? "-" : "") + numberText(n.text);
        }
        case FieldType::Currency: return currencyText(*e);
        case FieldType::Text:
        case FieldType::Memo: {
            // Access keeps the number's text as it was typed.
            const Expr& n = e->kind == Expr::Kind::Unary ? *e->args[0] : *e;
            return quoteText((e->kind == Expr::Kind::Unary ? "-" : "") + utf8(n.text));
        }
        case FieldType::Decimal:  // its text has as many decimals as its scale, which is not known here
        case FieldType::DateTime:
        case FieldType::Binary:
        case FieldType::OleObject:
        case FieldType::ReplicationId:
        case FieldType::Unknown: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> sqliteCheck(std::u16string_view rule, std::optional<std::string_view> quotedColumn,
                                       const ColumnTypes& types, std::u16string_view table) {
    try {
        const ExprPtr e = readExpression(rule, quotedColumn.has_value());
        Writer writer(Mode::Check, quotedColumn, table.empty() ? ColumnTypes{} : types);
        return writer.checkExpression(*e, table);
    } catch (const Refused&) {
        return std::nullopt;
    } catch (const AccessSqlError&) {
        return std::nullopt;
    }
}

}  // namespace output::sql
