#include "output/tables/AccessDialect.h"

#include "output/sql/SqliteDialect.h"

namespace output {

namespace {

std::u16string folded(std::u16string_view name) {
    std::u16string key(name);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return key;
}

}  // namespace

SqliteDialect accessDialect(const std::vector<db::TableDesign>& tables) {
    // Each column's type by its table's and its own name, without ASCII case.
    const std::vector<db::TableDesign>* designs = &tables;
    const sql::ColumnTypes columnTypes = [designs](std::u16string_view table,
                                                   std::u16string_view column) -> std::optional<db::FieldType> {
        const std::u16string tableKey = folded(table), columnKey = folded(column);
        for (const db::TableDesign& design : *designs) {
            if (folded(design.name) != tableKey) continue;
            for (const db::ColumnDesign& c : design.columns)
                if (folded(c.name) == columnKey) return c.type;
        }
        return std::nullopt;
    };
    SqliteDialect dialect;
    dialect.defaultValue = [](std::u16string_view access, db::FieldType type) {
        return sql::sqliteDefault(access, type);
    };
    dialect.check = [columnTypes](std::u16string_view rule, std::optional<std::string_view> quotedColumn,
                                  std::u16string_view table) {
        return sql::sqliteCheck(rule, quotedColumn, columnTypes, table);
    };
    dialect.select = [columnTypes](std::u16string_view accessSql) {
        sql::Translation translation = sql::sqliteSelect(accessSql, columnTypes);
        return SqliteDialect::Select{std::move(translation.sql), std::move(translation.reason)};
    };
    return dialect;
}

}  // namespace output
