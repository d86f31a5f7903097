#include "output/tables/AccessDialect.h"

#include "output/sql/SqliteDialect.h"

namespace output {

SqliteDialect accessDialect() {
    SqliteDialect dialect;
    dialect.defaultValue = [](std::u16string_view access, db::FieldType type) {
        return sql::sqliteDefault(access, type);
    };
    dialect.check = [](std::u16string_view rule, std::optional<std::string_view> quotedColumn) {
        return sql::sqliteCheck(rule, quotedColumn);
    };
    dialect.select = [](std::u16string_view accessSql) {
        sql::Translation translation = sql::sqliteSelect(accessSql);
        return SqliteDialect::Select{std::move(translation.sql), std::move(translation.reason)};
    };
    return dialect;
}

}  // namespace output
