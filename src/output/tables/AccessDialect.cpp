#include "output/tables/AccessDialect.h"

#include <map>
#include <memory>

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
    auto types = std::make_shared<std::map<std::pair<std::u16string, std::u16string>, db::FieldType>>();
    for (const db::TableDesign& table : tables)
        for (const db::ColumnDesign& column : table.columns)
            types->emplace(std::pair(folded(table.name), folded(column.name)), column.type);
    const sql::ColumnTypes columnTypes = [types](std::u16string_view table,
                                                 std::u16string_view column) -> std::optional<db::FieldType> {
        const auto found = types->find(std::pair(folded(table), folded(column)));
        if (found == types->end()) return std::nullopt;
        return found->second;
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
