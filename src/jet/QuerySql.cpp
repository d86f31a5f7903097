#include "jet/QuerySql.h"

#include <algorithm>
#include <optional>

#include "jet/CaseFold.h"

namespace jet {

namespace {

using readerlink::QueryRow;

enum : std::uint8_t {
    kBegin = 0,
    kKind = 1,
    kParameter = 2,
    kOptions = 3,
    kDatabase = 4,
    kTable = 5,
    kColumn = 6,
    kJoin = 7,
    kWhere = 8,
    kGroupBy = 9,
    kHaving = 10,
    kOrderBy = 11,
    kEnd = 255,
};

enum : std::int16_t {
    kAllColumns = 0x01,
    kDistinct = 0x02,
    kOwnerAccess = 0x04,
    kDistinctRow = 0x08,
    kTop = 0x10,
    kPercent = 0x20,
    kKnownOptions = 0x3F,
};

const std::u16string kLine = u"\r\n";

// The notes of what the rows did not make clear.
class Problems {
public:
    void add(const std::string& what) {
        if (std::find(notes_.begin(), notes_.end(), what) == notes_.end()) notes_.push_back(what);
    }
    std::string text() const {
        std::string all;
        for (const std::string& note : notes_) all += (all.empty() ? "" : "; ") + note;
        return all;
    }

private:
    std::vector<std::string> notes_;
};

std::optional<std::int32_t> kindOfFlag(std::int16_t flag) {
    switch (flag) {
    case 1: return kQuerySelect;
    case 2: return kQueryMakeTable;
    case 3: return kQueryAppend;
    case 4: return kQueryUpdate;
    case 5: return kQueryDelete;
    case 6: return kQueryCrosstab;
    case 7: return kQueryDataDefinition;
    case 8: return kQueryPassThrough;
    case 9: return kQuerySetOperation;
    default: return std::nullopt;
    }
}

bool isKind(std::uint32_t number) {
    return number % 16 == 0 && number <= static_cast<std::uint32_t>(kQuerySetOperation);
}

// A parameter's type as PARAMETERS names it.
std::optional<std::u16string> parameterTypeName(std::int16_t type) {
    switch (type) {
    case 0: return u"Value";
    case 1: return u"Bit";
    case 2: return u"Byte";
    case 3: return u"Short";
    case 4: return u"Long";
    case 5: return u"Currency";
    case 6: return u"IEEESingle";
    case 7: return u"IEEEDouble";
    case 8: return u"DateTime";
    case 9: return u"Binary";
    case 10: return u"Text ( 255 )";
    case 11: return u"LongBinary";
    case 12: return u"LongText";
    case 15: return u"Guid";
    case 20: return u"Decimal";
    default: return std::nullopt;
    }
}

std::u16string joined(const std::vector<std::u16string>& parts, std::u16string_view between) {
    std::u16string all;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) all += between;
        all += parts[i];
    }
    return all;
}

bool endsWithLineBreak(std::u16string_view text) {
    return !text.empty() && (text.back() == u'\n' || text.back() == u'\r');
}

// The rows of one query, sorted by what they say.
struct Rows {
    const QueryRow* kind = nullptr;
    const QueryRow* options = nullptr;
    const QueryRow* database = nullptr;
    std::vector<const QueryRow*> parameters, tables, columns, joins, where, groupBy, having, orderBy;
};

Rows sortRows(const std::vector<QueryRow>& rows, Problems& problems) {
    Rows sorted;
    const auto single = [&](const QueryRow*& slot, const QueryRow& row, const char* what) {
        if (slot == nullptr) {
            slot = &row;
        } else {
            problems.add(std::string("more than one row of ") + what + " (the first taken)");
        }
    };
    for (const QueryRow& row : rows) {
        switch (row.attribute) {
        case kBegin:
        case kEnd: break;
        case kKind: single(sorted.kind, row, "the kind"); break;
        case kParameter: sorted.parameters.push_back(&row); break;
        case kOptions: single(sorted.options, row, "options"); break;
        case kDatabase: single(sorted.database, row, "the source database"); break;
        case kTable: sorted.tables.push_back(&row); break;
        case kColumn: sorted.columns.push_back(&row); break;
        case kJoin: sorted.joins.push_back(&row); break;
        case kWhere: sorted.where.push_back(&row); break;
        case kGroupBy: sorted.groupBy.push_back(&row); break;
        case kHaving: sorted.having.push_back(&row); break;
        case kOrderBy: sorted.orderBy.push_back(&row); break;
        default: problems.add("a row of unknown attribute " + std::to_string(row.attribute) + " (left out)");
        }
    }
    return sorted;
}

// The FROM list: each table, the joins nested as Access nests them (each
// join takes the tree that holds its first table on its left and the tree
// that holds its second on its right, the conditions of the same pair
// together), trees and tables apart separated by commas in the order of
// their first table.
std::u16string fromList(const Rows& rows, Problems& problems) {
    struct Tree {
        std::vector<std::u16string> keys;  // the names that the joins know its tables by
        std::u16string text;
        bool join = false;
        std::size_t first = 0;  // the place of its first table
    };
    std::vector<Tree> trees;
    for (std::size_t i = 0; i < rows.tables.size(); ++i) {
        const QueryRow& table = *rows.tables[i];
        Tree tree;
        tree.first = i;
        tree.text = sqlName(table.name1);
        if (!table.name2.empty()) tree.text += u" AS " + sqlName(table.name2);
        tree.keys.push_back(table.name2.empty() ? table.name1 : table.name2);
        trees.push_back(std::move(tree));
    }
    const auto treeOf = [&](const std::u16string& key) -> std::optional<std::size_t> {
        for (std::size_t t = 0; t < trees.size(); ++t)
            for (const std::u16string& known : trees[t].keys)
                if (equalsIgnoringCase(known, key)) return t;
        return std::nullopt;
    };
    // The joins, the conditions between the same two tables gathered.
    struct Join {
        std::u16string left, right;
        std::int16_t flag = 0;
        bool flagNull = false;
        std::vector<std::u16string> conditions;
    };
    std::vector<Join> joins;
    for (const QueryRow* row : rows.joins) {
        auto same = std::find_if(joins.begin(), joins.end(), [&](const Join& join) {
            return equalsIgnoringCase(join.left, row->name1) && equalsIgnoringCase(join.right, row->name2);
        });
        if (same == joins.end()) {
            joins.push_back({row->name1, row->name2, row->flag, row->flagNull, {row->expression}});
        } else {
            if (same->flag != row->flag) problems.add("joins of one pair of tables of different kinds");
            same->conditions.push_back(row->expression);
        }
    }
    for (const Join& join : joins) {
        std::optional<std::size_t> left = treeOf(join.left);
        std::optional<std::size_t> right = treeOf(join.right);
        for (const auto& [side, name] : {std::pair{&left, &join.left}, std::pair{&right, &join.right}}) {
            if (*side) continue;
            problems.add("a join names a table the query does not list");
            Tree tree;
            tree.first = trees.size();
            tree.text = sqlName(*name);
            tree.keys.push_back(*name);
            trees.push_back(std::move(tree));
            *side = trees.size() - 1;
        }
        if (*left == *right) {
            problems.add("a join between tables joined already (left out)");
            continue;
        }
        std::u16string word;
        if (join.flagNull) {
            problems.add("a join without its kind");
            word = u"JOIN";
        } else if (join.flag == 1) {
            word = u"INNER JOIN";
        } else if (join.flag == 2) {
            word = u"LEFT JOIN";
        } else if (join.flag == 3) {
            word = u"RIGHT JOIN";
        } else {
            problems.add("a join of unknown kind " + std::to_string(join.flag));
            word = u"JOIN";
        }
        std::u16string on;
        if (join.conditions.size() == 1) {
            on = join.conditions[0];
        } else {
            for (std::size_t c = 0; c < join.conditions.size(); ++c)
                on += (c > 0 ? u" AND (" : u"(") + join.conditions[c] + u")";
        }
        const auto operand = [](const Tree& tree) { return tree.join ? u"(" + tree.text + u")" : tree.text; };
        Tree merged;
        merged.join = true;
        merged.text = operand(trees[*left]) + u" " + word + u" " + operand(trees[*right]) + u" ON " + on;
        merged.first = std::min(trees[*left].first, trees[*right].first);
        merged.keys = trees[*left].keys;
        merged.keys.insert(merged.keys.end(), trees[*right].keys.begin(), trees[*right].keys.end());
        const std::size_t low = std::min(*left, *right), high = std::max(*left, *right);
        trees.erase(trees.begin() + static_cast<std::ptrdiff_t>(high));
        trees[low] = std::move(merged);
    }
    std::stable_sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.first < b.first; });
    std::vector<std::u16string> texts;
    for (const Tree& tree : trees) texts.push_back(tree.text);
    std::u16string list = joined(texts, u", ");
    if (rows.database != nullptr) {
        list += u" IN '" + rows.database->name1 + u"'";
        if (!rows.database->name2.empty()) list += u" [" + hidePassword(rows.database->name2) + u"]";
    }
    return list;
}

std::u16string columnText(const QueryRow& column) {
    if (column.name1.empty()) return column.expression;
    return column.expression + u" AS " + sqlName(column.name1);
}

std::vector<std::u16string> expressions(const std::vector<const QueryRow*>& rows) {
    std::vector<std::u16string> texts;
    for (const QueryRow* row : rows) texts.push_back(row->expression);
    return texts;
}

// A clause on a line of its own, when it has something.
std::u16string clause(std::u16string_view keyword, const std::vector<std::u16string>& items,
                      std::u16string_view between) {
    if (items.empty()) return {};
    return kLine + std::u16string(keyword) + u" " + joined(items, between);
}

// Conditions of several rows (Access keeps one): each in parentheses.
std::vector<std::u16string> conditions(const std::vector<const QueryRow*>& rows) {
    std::vector<std::u16string> texts = expressions(rows);
    if (texts.size() > 1)
        for (std::u16string& text : texts) text = u"(" + text + u")";
    return texts;
}

std::u16string orderByClause(const Rows& rows, Problems& problems) {
    std::vector<std::u16string> items;
    for (const QueryRow* row : rows.orderBy) {
        std::u16string item = row->expression;
        if (equalsIgnoringCase(row->name1, u"D")) {
            item += u" DESC";
        } else if (!row->name1.empty() && !equalsIgnoringCase(row->name1, u"A")) {
            problems.add("an ORDER BY row of unknown direction");
        }
        items.push_back(std::move(item));
    }
    return clause(u"ORDER BY", items, u", ");
}

// The clauses after FROM: WHERE, GROUP BY, HAVING, ORDER BY.
std::u16string tailClauses(const Rows& rows, const std::vector<std::u16string>& groupBy, Problems& problems) {
    return clause(u"WHERE", conditions(rows.where), u" AND ") + clause(u"GROUP BY", groupBy, u", ") +
           clause(u"HAVING", conditions(rows.having), u" AND ") + orderByClause(rows, problems);
}

// DISTINCT, DISTINCTROW and TOP, each followed by a space.
std::u16string predicates(const Rows& rows, std::int16_t options, Problems& problems) {
    std::u16string words;
    if (options & kDistinct) words += u"DISTINCT ";
    if (options & kDistinctRow) {
        if (options & kDistinct) {
            problems.add("both DISTINCT and DISTINCTROW (DISTINCT taken)");
        } else {
            words += u"DISTINCTROW ";
        }
    }
    if (options & kTop) {
        const std::u16string count = rows.options != nullptr ? rows.options->name1 : std::u16string();
        if (count.empty()) {
            problems.add("TOP without its count (left out)");
        } else {
            words += u"TOP " + count + ((options & kPercent) ? u" PERCENT " : u" ");
        }
    } else if (options & kPercent) {
        problems.add("PERCENT without TOP (left out)");
    }
    return words;
}

std::u16string parametersClause(const Rows& rows, std::vector<QueryParameterText>& out, Problems& problems) {
    if (rows.parameters.empty()) return {};
    std::vector<std::u16string> items;
    for (const QueryRow* row : rows.parameters) {
        out.push_back({row->name1, row->flag});
        std::u16string item = u"[" + row->name1 + u"]";
        if (auto type = parameterTypeName(row->flag); type && !row->flagNull) {
            item += u" " + *type;
        } else {
            problems.add("a parameter of unknown type");
        }
        items.push_back(std::move(item));
    }
    return u"PARAMETERS " + joined(items, u", ") + u";" + kLine;
}

// The SELECT list: "*" for every column, then each column with its alias.
std::vector<std::u16string> selectList(const std::vector<const QueryRow*>& columns, bool all) {
    std::vector<std::u16string> items;
    if (all || columns.empty()) items.push_back(u"*");
    for (const QueryRow* column : columns) items.push_back(columnText(*column));
    return items;
}

std::u16string fromClause(const Rows& rows, Problems& problems) {
    if (rows.tables.empty() && rows.joins.empty()) return {};
    return kLine + u"FROM " + fromList(rows, problems);
}

std::u16string target(const QueryRow* kind, Problems& problems) {
    if (kind == nullptr || kind->name1.empty()) {
        problems.add("no target table");
        return {};
    }
    std::u16string text = sqlName(kind->name1);
    if (!kind->name2.empty()) text += u" IN '" + kind->name2 + u"'";
    return text;
}

std::u16string unionText(const Rows& rows, std::int16_t options, Problems& problems) {
    const std::u16string word = (options & kDistinct) ? u"UNION" : u"UNION ALL";
    std::u16string text;
    bool first = true;
    for (const QueryRow* part : rows.tables) {
        if (part->expression.empty()) {
            problems.add("a part of a union without its text");
            continue;
        }
        if (!first) text += (endsWithLineBreak(text) ? u"" : kLine) + word + kLine;
        text += part->expression;
        first = false;
    }
    if (first) problems.add("a union without parts");
    while (endsWithLineBreak(text)) text.pop_back();
    return text + orderByClause(rows, problems);
}

std::u16string ended(std::u16string statement) {
    if (statement.empty() || statement.back() != u';') statement += u';';
    return statement;
}

// The words of Access's SQL that a name spelt the same must be bracketed
// not to be read as (in upper case).
constexpr std::u16string_view kReservedWords[] = {
    u"ADD",         u"ALL",       u"ALTER",      u"AND",        u"ANY",      u"AS",     u"ASC",    u"BETWEEN",
    u"BY",          u"COLUMN",    u"CONSTRAINT", u"CREATE",     u"DATABASE", u"DELETE", u"DESC",   u"DISTINCT",
    u"DISTINCTROW", u"DROP",      u"EXISTS",     u"FROM",       u"FULL",     u"GROUP",  u"HAVING", u"IN",
    u"INDEX",       u"INNER",     u"INSERT",     u"INTO",       u"IS",       u"JOIN",   u"KEY",    u"LEFT",
    u"LIKE",        u"NOT",       u"NULL",       u"ON",         u"OR",       u"ORDER",  u"OUTER",  u"PARAMETERS",
    u"PERCENT",     u"PIVOT",     u"PRIMARY",    u"REFERENCES", u"RIGHT",    u"SELECT", u"SET",    u"TABLE",
    u"TOP",         u"TRANSFORM", u"UNION",      u"UNIQUE",     u"UPDATE",   u"VALUES", u"WHERE",  u"WITH",
};

}  // namespace

std::u16string sqlName(std::u16string_view name) {
    bool plain = !name.empty() && !(name[0] >= u'0' && name[0] <= u'9');
    std::u16string upper;
    for (const char16_t c : name) {
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                            c == u'_' || (c >= 0x80 && c != 0x3000 && c != 0xFEFF && c != 0xA0);
        if (!letter) plain = false;
        upper += c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    }
    for (const std::u16string_view word : kReservedWords)
        if (upper == word) plain = false;
    if (plain) return std::u16string(name);
    return u"[" + std::u16string(name) + u"]";
}

std::u16string hidePassword(std::u16string_view connect) {
    std::u16string text(connect);
    for (std::size_t at = 0; at + 4 <= text.size(); ++at) {
        if (at > 0 && text[at - 1] != u';') continue;
        if (!equalsIgnoringCase(std::u16string_view(text).substr(at, 4), u"PWD=")) continue;
        const std::size_t value = at + 4;
        std::size_t end = text.find(u';', value);
        if (end == std::u16string::npos) end = text.size();
        text.replace(value, end - value, u"********");
    }
    return text;
}

QueryText queryText(const std::vector<QueryRow>& rows, std::uint32_t catalogFlags) {
    Problems problems;
    QueryText query;
    const Rows sorted = sortRows(rows, problems);

    std::optional<std::int32_t> kind;
    if (sorted.kind == nullptr) {
        problems.add("no row of the query's kind");
    } else if (sorted.kind->flagNull || !(kind = kindOfFlag(sorted.kind->flag))) {
        problems.add("a kind of query the rows do not name (" +
                     (sorted.kind->flagNull ? std::string("Null") : std::to_string(sorted.kind->flag)) + ")");
    }
    if (!kind) {
        const std::uint32_t fromCatalog = catalogFlags & 0xF0u;
        kind = isKind(fromCatalog) ? static_cast<std::int32_t>(fromCatalog) : kQuerySelect;
    }
    query.type = *kind;

    std::int16_t options = 0;
    if (sorted.options != nullptr && !sorted.options->flagNull) options = sorted.options->flag;
    if (options & ~kKnownOptions) problems.add("unknown options " + std::to_string(options & ~kKnownOptions));

    const std::u16string parameters = parametersClause(sorted, query.parameters, problems);
    std::u16string statement;
    switch (query.type) {
    case kQueryDataDefinition:
    case kQueryPassThrough:
        if (sorted.kind == nullptr || sorted.kind->expression.empty()) {
            problems.add("no statement");
        } else {
            statement = sorted.kind->expression;
        }
        if (query.type == kQueryPassThrough && sorted.kind != nullptr) query.connect = hidePassword(sorted.kind->name1);
        query.sql = statement;
        query.problem = problems.text();
        return query;
    case kQuerySetOperation: statement = unionText(sorted, options, problems); break;
    case kQueryCrosstab: {
        std::vector<const QueryRow*> values, pivots, headings;
        for (const QueryRow* column : sorted.columns) {
            if (column->flagNull || column->flag < 0 || column->flag > 2) {
                problems.add("a crosstab column of unknown role");
                headings.push_back(column);
            } else {
                (column->flag == 0 ? values : column->flag == 1 ? pivots : headings).push_back(column);
            }
        }
        if (values.size() != 1) problems.add("a crosstab without one value");
        if (pivots.size() != 1) problems.add("a crosstab without one column heading");
        std::vector<std::u16string> groupBy;
        for (const QueryRow* row : sorted.groupBy)
            if (row->flagNull || row->flag != 1) groupBy.push_back(row->expression);
        std::vector<std::u16string> transform, pivot;
        for (const QueryRow* value : values) transform.push_back(columnText(*value));
        for (const QueryRow* column : pivots) pivot.push_back(column->expression);
        std::vector<std::u16string> heads;
        for (const QueryRow* column : headings) heads.push_back(columnText(*column));
        statement = u"TRANSFORM " + joined(transform, u", ") + kLine + u"SELECT " +
                    predicates(sorted, options, problems) + joined(heads, u", ") + fromClause(sorted, problems) +
                    tailClauses(sorted, groupBy, problems) + kLine + u"PIVOT " + joined(pivot, u", ");
        break;
    }
    case kQueryUpdate: {
        std::vector<std::u16string> sets;
        for (const QueryRow* column : sorted.columns) {
            if (column->name2.empty()) {
                problems.add("an updated value without its column (left out)");
                continue;
            }
            sets.push_back(column->name2 + u" = " + column->expression);
        }
        std::u16string update = u"UPDATE ";
        if (options & kDistinctRow) update += u"DISTINCTROW ";
        statement = update + fromList(sorted, problems) + u" SET " + joined(sets, u", ") +
                    tailClauses(sorted, expressions(sorted.groupBy), problems);
        break;
    }
    case kQueryDelete:
        statement = u"DELETE " + predicates(sorted, options, problems) +
                    joined(selectList(sorted.columns, (options & kAllColumns) != 0), u", ") +
                    fromClause(sorted, problems) + tailClauses(sorted, expressions(sorted.groupBy), problems);
        break;
    case kQueryAppend: {
        std::vector<std::u16string> targets;
        for (const QueryRow* column : sorted.columns)
            if (!column->name2.empty()) targets.push_back(column->name2);
        if (!targets.empty() && targets.size() != sorted.columns.size())
            problems.add("an appended value without its column");
        std::u16string insert = u"INSERT INTO " + target(sorted.kind, problems);
        if (!targets.empty()) insert += u" ( " + joined(targets, u", ") + u" )";
        statement = insert + kLine + u"SELECT " + predicates(sorted, options, problems) +
                    joined(selectList(sorted.columns, (options & kAllColumns) != 0), u", ") +
                    fromClause(sorted, problems) + tailClauses(sorted, expressions(sorted.groupBy), problems);
        break;
    }
    case kQueryMakeTable:
    case kQuerySelect:
    default: {
        std::u16string select = u"SELECT " + predicates(sorted, options, problems) +
                                joined(selectList(sorted.columns, (options & kAllColumns) != 0), u", ");
        if (query.type == kQueryMakeTable)
            if (const std::u16string into = target(sorted.kind, problems); !into.empty()) select += u" INTO " + into;
        statement = select + fromClause(sorted, problems) + tailClauses(sorted, expressions(sorted.groupBy), problems);
        break;
    }
    }
    if (options & kOwnerAccess) statement += kLine + u"WITH OWNERACCESS OPTION";
    query.sql = parameters + ended(std::move(statement));
    query.problem = problems.text();
    return query;
}

}  // namespace jet
