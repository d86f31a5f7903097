#include "output/tables/SqliteSchema.h"

#include <algorithm>
#include <map>
#include <set>

#include "output/UniqueNames.h"
#include "output/tables/SqliteConnection.h"
#include "platform/text/CodePage.h"

namespace output {

namespace {

using db::FieldType;

std::u16string asciiFolded(std::u16string_view name) {
    std::u16string key(name);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return key;
}

std::string utf8(std::u16string_view text) {
    std::string out;
    platform::wideToUtf8(text, out);
    return out;
}

// Names made unique as SQLite tells them apart, in UTF-8.
std::vector<std::string> uniqueNames(std::vector<std::u16string> wide,
                                     const std::vector<std::u16string>& reserved = {}) {
    makeNamesUnique(wide, &asciiFolded, std::numeric_limits<std::size_t>::max(), reserved);
    std::vector<std::string> out(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) platform::wideToUtf8(wide[i], out[i]);
    return out;
}

// A text as "-- " comment lines: one for each of its lines (CR LF, CR and
// LF end a line), control characters as spaces, so that nothing of the
// text can end the comment or the statement.
void appendComments(std::vector<std::string>& lines, std::string_view prefix, std::u16string_view text) {
    std::u16string line;
    auto put = [&] {
        std::u16string clean = line;
        for (char16_t& c : clean)
            if (c < 0x20 || c == 0x7f || c == 0x2028 || c == 0x2029) c = u' ';
        lines.push_back("-- " + std::string(prefix) + utf8(clean));
        line.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            put();
        } else {
            line += c;
        }
    }
    put();
}

// A DEFAULT as SQLite takes it: a literal as it is, anything else in
// parentheses.
std::string defaultClause(const std::string& expression) {
    const std::string upper = [&] {
        std::string u = expression;
        for (char& c : u)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return u;
    }();
    const bool literal = !expression.empty() &&
                         (expression[0] == '\'' || expression[0] == '(' || expression[0] == '-' ||
                          expression[0] == '+' || (expression[0] >= '0' && expression[0] <= '9') ||
                          upper == "NULL" || upper == "TRUE" || upper == "FALSE" || upper == "CURRENT_DATE" ||
                          upper == "CURRENT_TIME" || upper == "CURRENT_TIMESTAMP" ||
                          (expression.size() > 2 && upper[0] == 'X' && expression[1] == '\''));
    return literal ? expression : "(" + expression + ")";
}

// The index of the name among `names`: spelt so, else the same but for the
// case of ASCII letters (as Access and SQLite both take names).
std::optional<std::size_t> findName(const std::vector<std::u16string>& names, std::u16string_view name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    const std::u16string key = asciiFolded(name);
    for (std::size_t i = 0; i < names.size(); ++i)
        if (asciiFolded(names[i]) == key) return i;
    return std::nullopt;
}

std::string quotedList(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += ", ";
        out += quotedIdentifier(names[i]);
    }
    return out;
}

// The written form of a table: a line for a table without comments, else
// a line for each comment and item.
std::string tableStatement(const std::string& name, const std::vector<std::string>& tableComments,
                           const std::vector<SqliteTable::Item>& items, bool loose) {
    bool commented = !tableComments.empty();
    for (const SqliteTable::Item& item : items) commented = commented || !item.comments.empty();
    std::vector<const SqliteTable::Item*> kept;
    for (const SqliteTable::Item& item : items)
        if (!(loose ? item.looseText : item.text).empty() || !item.comments.empty()) kept.push_back(&item);
    std::string out = "CREATE TABLE " + quotedIdentifier(name) + " (";
    if (!commented) {
        bool first = true;
        for (const SqliteTable::Item* item : kept) {
            const std::string& text = loose ? item->looseText : item->text;
            if (text.empty()) continue;
            if (!first) out += ", ";
            out += text;
            first = false;
        }
        return out + ")";
    }
    for (const std::string& comment : tableComments) out += "\n  " + comment;
    // The items that have a text; a comma after each but the last.
    std::size_t last = 0;
    for (std::size_t i = 0; i < kept.size(); ++i)
        if (!(loose ? kept[i]->looseText : kept[i]->text).empty()) last = i;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        for (const std::string& comment : kept[i]->comments) out += "\n  " + comment;
        const std::string& text = loose ? kept[i]->looseText : kept[i]->text;
        if (text.empty()) continue;
        out += "\n  " + text;
        if (i != last) out += ',';
    }
    return out + "\n)";
}

const char* notViewReason(db::QueryKind kind) {
    switch (kind) {
        case db::QueryKind::Crosstab: return "a crosstab query has no SQLite form";
        case db::QueryKind::PassThrough: return "a pass-through query is run by another server";
        case db::QueryKind::DataDefinition: return "a data-definition query changes the design";
        case db::QueryKind::Append:
        case db::QueryKind::Update:
        case db::QueryKind::Delete:
        case db::QueryKind::MakeTable: return "an action query changes records";
        case db::QueryKind::Select:
        case db::QueryKind::Union: break;
    }
    return "";
}

}  // namespace

std::vector<std::string> sqliteTableNames(const std::vector<std::string>& names) {
    std::vector<std::u16string> wide;
    wide.reserve(names.size());
    for (const std::string& name : names) wide.push_back(platform::utf8ToUtf16(name));
    return uniqueNames(std::move(wide));
}

std::string_view sqliteDeclaredType(FieldType type) {
    switch (type) {
        case FieldType::Boolean:
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long: return "INTEGER";
        case FieldType::Single:
        case FieldType::Double: return "REAL";
        case FieldType::Currency:
        case FieldType::Decimal:
        case FieldType::DateTime:
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::ReplicationId: return "TEXT";
        case FieldType::Binary:
        case FieldType::OleObject: return "BLOB";
        case FieldType::Unknown: break;
    }
    return "";
}

std::string plainCreateTable(const std::string& table, const std::vector<std::string>& columns,
                             const std::vector<FieldType>& types) {
    std::string create = "CREATE TABLE " + quotedIdentifier(table) + " (";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) create += ", ";
        create += quotedIdentifier(columns[c]);
        if (const std::string_view type = sqliteDeclaredType(types[c]); !type.empty()) create.append(" ").append(type);
    }
    return create + ")";
}

std::string SqliteTable::looseCreate(const std::string& looseName) const {
    return tableStatement(looseName, tableComments, items, true);
}

struct SqliteSchemaMaker::Pending {
    std::size_t table;
    std::u16string name;
    bool unique = false;
    std::vector<std::string> columns;  // quoted, with DESC
    std::vector<std::string> names;    // quoted
};

SqliteSchemaMaker::SqliteSchemaMaker(const std::vector<std::string>& names, const SqliteDesign* design,
                                     DesignOf designOf)
    : design_(design), designOf_(std::move(designOf)) {
    // No table takes the name of the queries' table: Access's names hold
    // no dot, but a damaged file's may.
    std::vector<std::u16string> wide;
    for (const std::string& name : names) wide.push_back(platform::utf8ToUtf16(name));
    const std::vector<std::string> fileNames = uniqueNames(std::move(wide), {platform::utf8ToUtf16(kQueriesTable)});
    schema_.tables.resize(names.size());
    for (std::size_t t = 0; t < names.size(); ++t) {
        schema_.tables[t].name = fileNames[t];
        accessTables_.push_back(platform::utf8ToUtf16(names[t]));
    }
    accessColumns_.resize(names.size());
    made_.assign(names.size(), design == nullptr);
    if (design != nullptr && !designOf_) {
        designOf_ = [design](std::size_t t) -> const db::TableDesign& {
            static const db::TableDesign none;
            return t < design->tables.size() ? design->tables[t] : none;
        };
    }
}

SqliteSchemaMaker::~SqliteSchemaMaker() = default;

void SqliteSchemaMaker::readColumns(std::size_t t) {
    if (accessColumns_[t]) return;
    const db::TableDesign& d = designOf_(t);
    SqliteTable& table = schema_.tables[t];
    accessColumns_[t].emplace();
    for (const db::ColumnDesign& column : d.columns) {
        accessColumns_[t]->push_back(column.name);
        table.types.push_back(column.type);
    }
    table.columns = uniqueNames(*accessColumns_[t]);
}

const SqliteTable& SqliteSchemaMaker::table(std::size_t t) {
    if (!made_.at(t)) make(t);
    return schema_.tables[t];
}

void SqliteSchemaMaker::make(std::size_t t) {
    made_[t] = true;
    readColumns(t);
    const SqliteDialect& dialect = design_->dialect;
    const db::TableDesign& d = designOf_(t);
    const std::vector<std::u16string>& accessColumns = *accessColumns_[t];
    SqliteTable& table = schema_.tables[t];
    if (d.columns.empty()) {
        table.columns.clear();
        table.types.clear();
        return;
    }
    // The names in the file of the columns of table `of` that `list` names.
    auto columnsOf = [&](std::size_t of, const auto& list, auto nameOf) -> std::optional<std::vector<std::string>> {
        readColumns(of);
        std::vector<std::string> out;
        for (const auto& entry : list) {
            const std::optional<std::size_t> c = findName(*accessColumns_[of], nameOf(entry));
            if (!c) return std::nullopt;
            out.push_back(schema_.tables[of].columns[*c]);
        }
        return out;
    };
    if (d.description) appendComments(table.tableComments, "", *d.description);

    const db::IndexDesign* primary = nullptr;
    for (const db::IndexDesign& index : d.indexes)
        if (index.primary && primary == nullptr) primary = &index;
    std::optional<std::size_t> rowidKey;  // the column that is INTEGER PRIMARY KEY
    if (primary != nullptr && primary->columns.size() == 1 && !primary->columns[0].descending) {
        const std::optional<std::size_t> c = findName(accessColumns, primary->columns[0].name);
        if (c && d.columns[*c].autoNumber == db::AutoNumber::Increment && d.columns[*c].type == FieldType::Long)
            rowidKey = c;
    }

    // A column of an index that requires its keys (a primary key's, always)
    // never holds Null in Access: SQLite's keys, but for its row numbers,
    // would take it.
    std::vector<bool> keyRequired(d.columns.size(), false);
    for (const db::IndexDesign& index : d.indexes) {
        if (!index.required) continue;
        for (const db::IndexColumnDesign& part : index.columns)
            if (const std::optional<std::size_t> c = findName(accessColumns, part.name)) keyRequired[*c] = true;
    }

    for (std::size_t c = 0; c < d.columns.size(); ++c) {
        const db::ColumnDesign& column = d.columns[c];
        SqliteTable::Item item;
        if (column.description) appendComments(item.comments, "", *column.description);
        // What SQLite does not make itself: numbers the engine counted and
        // Replication IDs it made are kept as they are, new ones are not made.
        if (column.autoNumber == db::AutoNumber::ReplicationId)
            item.comments.push_back("-- AutoNumber (Access): a Replication ID the engine makes");
        else if (column.autoNumber == db::AutoNumber::Increment && rowidKey != c)
            item.comments.push_back("-- AutoNumber (Access): a number the engine counts up");
        std::string head = quotedIdentifier(table.columns[c]);
        if (const std::string_view type = sqliteDeclaredType(column.type); !type.empty())
            head.append(" ").append(type);
        std::string constraints;
        std::string defaults;
        if (rowidKey == c) constraints += " PRIMARY KEY";
        if (column.required || (keyRequired[c] && rowidKey != c)) constraints += " NOT NULL";
        if (column.defaultValue && !column.defaultValue->empty()) {
            std::optional<std::string> value;
            if (dialect.defaultValue) value = dialect.defaultValue(*column.defaultValue, column.type);
            if (value) {
                defaults = " DEFAULT " + defaultClause(*value);
            } else {
                appendComments(item.comments, "default (Access): ", *column.defaultValue);
            }
        }
        if (column.validationRule && !column.validationRule->empty()) {
            std::optional<std::string> check;
            const std::string quoted = quotedIdentifier(table.columns[c]);
            if (dialect.check) check = dialect.check(*column.validationRule, quoted, accessTables_[t]);
            if (check) {
                constraints += " CHECK (" + *check + ")";
                if (column.validationText) appendComments(item.comments, "validation text: ", *column.validationText);
            } else {
                appendComments(item.comments, "validation rule (Access): ", *column.validationRule);
                if (column.validationText)
                    appendComments(item.comments, "validation text: ", *column.validationText);
            }
        }
        if (!constraints.empty()) table.constrained = true;
        item.text = head + constraints + defaults;
        item.looseText = head + defaults;
        table.items.push_back(std::move(item));
    }

    if (primary != nullptr && !rowidKey) {
        std::vector<std::string> key;
        bool found = true;
        for (const db::IndexColumnDesign& part : primary->columns) {
            const std::optional<std::size_t> c = findName(accessColumns, part.name);
            if (!c) {
                found = false;
                break;
            }
            key.push_back(quotedIdentifier(table.columns[*c]) + (part.descending ? " DESC" : ""));
        }
        if (found && !key.empty()) {
            SqliteTable::Item item;
            item.text = "PRIMARY KEY (";
            for (std::size_t i = 0; i < key.size(); ++i) item.text += (i > 0 ? ", " : "") + key[i];
            item.text += ")";
            table.items.push_back(std::move(item));
            table.constrained = true;
        }
    }

    if (d.validationRule && !d.validationRule->empty()) {
        std::optional<std::string> check;
        if (dialect.check) check = dialect.check(*d.validationRule, std::nullopt, accessTables_[t]);
        if (check) {
            SqliteTable::Item item;
            if (d.validationText) appendComments(item.comments, "validation text: ", *d.validationText);
            item.text = "CHECK (" + *check + ")";
            table.items.push_back(std::move(item));
            table.constrained = true;
        } else {
            appendComments(table.tableComments, "validation rule (Access): ", *d.validationRule);
            if (d.validationText) appendComments(table.tableComments, "validation text: ", *d.validationText);
        }
    }

    // The relationships in which this table refers to another.
    for (const db::RelationDesign& relation : design_->relations) {
        if (findName({accessTables_[t]}, relation.foreignTable) != std::size_t{0}) continue;
        const std::optional<std::size_t> parent = findName(accessTables_, relation.table);
        std::optional<std::vector<std::string>> from, to;
        if (parent && !relation.columns.empty()) {
            from = columnsOf(t, relation.columns, [](const auto& c) -> const std::u16string& { return c.foreignName; });
            to = columnsOf(*parent, relation.columns, [](const auto& c) -> const std::u16string& { return c.name; });
        }
        if (!from || !to) continue;  // a table not written, or columns it does not have
        const std::string parentName = schema_.tables[*parent].name;
        if (!relation.enforced) {
            table.tableComments.push_back("-- relationship " + quotedIdentifier(utf8(relation.name)) +
                                          " (not enforced): (" + quotedList(*from) + ") -> " +
                                          quotedIdentifier(parentName) + " (" + quotedList(*to) + ")");
            continue;
        }
        SqliteTable::Item item;
        item.text = "CONSTRAINT " + quotedIdentifier(utf8(relation.name)) + " FOREIGN KEY (" + quotedList(*from) +
                    ") REFERENCES " + quotedIdentifier(parentName) + " (" + quotedList(*to) + ")";
        if (relation.cascadeUpdates) item.text += " ON UPDATE CASCADE";
        if (relation.cascadeDeletes) {
            item.text += " ON DELETE CASCADE";
        } else if (relation.cascadeSetNull) {
            item.text += " ON DELETE SET NULL";
        }
        item.looseText = item.text;
        table.items.push_back(std::move(item));
        table.foreignKeys.push_back({utf8(relation.name), parentName, *from, *to});
    }

    table.create = tableStatement(table.name, table.tableComments, table.items, false);

    // The indexes, but for the key; a relationship's own index only when
    // no other index of the table has its columns.
    auto sameColumns = [](const db::IndexDesign& a, const db::IndexDesign& b) {
        if (a.columns.size() != b.columns.size()) return false;
        for (std::size_t i = 0; i < a.columns.size(); ++i)
            if (asciiFolded(a.columns[i].name) != asciiFolded(b.columns[i].name)) return false;
        return true;
    };
    for (const db::IndexDesign& index : d.indexes) {
        if (index.primary || index.columns.empty()) continue;
        if (index.foreign) {
            bool covered = false;
            for (const db::IndexDesign& other : d.indexes)
                if (&other != &index && !other.foreign && sameColumns(other, index)) covered = true;
            if (covered) continue;
        }
        Pending pending{t, index.name, index.unique && !index.foreign, {}, {}};
        bool found = true;
        for (const db::IndexColumnDesign& part : index.columns) {
            const std::optional<std::size_t> c = findName(accessColumns, part.name);
            if (!c) {
                found = false;
                break;
            }
            pending.columns.push_back(quotedIdentifier(table.columns[*c]) + (part.descending ? " DESC" : ""));
            pending.names.push_back(quotedIdentifier(table.columns[*c]));
        }
        if (found) pending_.push_back(std::move(pending));
    }
}

SqliteSchema& SqliteSchemaMaker::finish() {
    if (design_ == nullptr) return schema_;
    for (std::size_t t = 0; t < schema_.tables.size(); ++t)
        if (!made_[t]) make(t);
    const SqliteDialect& dialect = design_->dialect;
    // The names that share SQLite's one space of names: tables, then views,
    // then indexes.
    std::vector<std::u16string> taken;
    for (const SqliteTable& table : schema_.tables) taken.push_back(platform::utf8ToUtf16(table.name));
    std::vector<std::size_t> viewOf;  // query of each view name
    std::vector<SqliteDialect::Select> selects(design_->queries.size());
    for (std::size_t q = 0; q < design_->queries.size(); ++q) {
        const db::QueryDesign& query = design_->queries[q];
        SqliteQuery row;
        row.name = utf8(query.name);
        row.kind = db::queryKindName(query.kind);
        std::u16string sql;
        for (std::size_t i = 0; i < query.sql.size(); ++i)
            if (!(query.sql[i] == u'\r' && i + 1 < query.sql.size() && query.sql[i + 1] == u'\n')) sql += query.sql[i];
        row.accessSql = utf8(sql);
        if (!query.damage.empty()) {
            // The statement says only what the rows did: no view of it.
            row.reason = "the query's rows are damaged: " + query.damage;
        } else if (query.kind == db::QueryKind::Select || query.kind == db::QueryKind::Union) {
            if (dialect.select) {
                selects[q] = dialect.select(query.sql);
            } else {
                selects[q].reason = "no translation of Access SQL";
            }
            if (selects[q].sql) {
                viewOf.push_back(q);
                taken.push_back(query.name);
            } else {
                row.reason = selects[q].reason;
            }
        } else {
            row.reason = notViewReason(query.kind);
        }
        schema_.queries.push_back(std::move(row));
    }
    for (const Pending& pending : pending_)
        taken.push_back(platform::utf8ToUtf16(schema_.tables[pending.table].name) + u"_" + pending.name);
    const std::vector<std::string> unique = uniqueNames(taken, {platform::utf8ToUtf16(kQueriesTable)});
    std::size_t at = schema_.tables.size();
    for (const std::size_t q : viewOf) {
        SqliteQuery& row = schema_.queries[q];
        row.view = unique[at++];
        row.viewSql = "CREATE VIEW " + quotedIdentifier(*row.view) + " AS " + *selects[q].sql;
    }
    for (const Pending& pending : pending_) {
        SqliteTable& table = schema_.tables[pending.table];
        SqliteIndex index;
        index.name = unique[at++];
        index.unique = pending.unique;
        index.columns = pending.names;
        const std::string rest = quotedIdentifier(index.name) + " ON " + quotedIdentifier(table.name) + " (" +
                                 [&] {
                                     std::string list;
                                     for (std::size_t i = 0; i < pending.columns.size(); ++i)
                                         list += (i > 0 ? ", " : "") + pending.columns[i];
                                     return list;
                                 }() +
                                 ")";
        index.plainSql = "CREATE INDEX " + rest;
        index.sql = index.unique ? "CREATE UNIQUE INDEX " + rest : index.plainSql;
        table.indexes.push_back(std::move(index));
    }
    pending_.clear();
    return schema_;
}

SqliteSchema makeSqliteSchema(const std::vector<std::string>& names, const SqliteDesign* design) {
    SqliteSchemaMaker maker(names, design);
    return std::move(maker.finish());
}

std::string sqlStringLiteral(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

std::string queriesTableCreate() {
    return "CREATE TABLE " + quotedIdentifier(kQueriesTable) +
           " (\"name\" TEXT NOT NULL, \"kind\" TEXT NOT NULL, \"access_sql\" TEXT NOT NULL, \"view\" TEXT, "
           "\"reason\" TEXT)";
}

std::string queryInsert(const SqliteQuery& query) {
    return "INSERT INTO " + quotedIdentifier(kQueriesTable) + " VALUES (" + sqlStringLiteral(query.name) + ", " +
           sqlStringLiteral(query.kind) + ", " + sqlStringLiteral(query.accessSql) + ", " +
           (query.view ? sqlStringLiteral(*query.view) : "NULL") + ", " +
           (query.view ? "NULL" : sqlStringLiteral(query.reason)) + ")";
}

}  // namespace output
