#include "output/sql/SqliteDialect.h"

namespace output::sql {

Translation sqliteSelect(std::u16string_view) { return {std::nullopt, "queries are not translated yet"}; }

std::optional<std::string> sqliteDefault(std::u16string_view, db::FieldType) { return std::nullopt; }

std::optional<std::string> sqliteCheck(std::u16string_view, std::optional<std::string_view>) { return std::nullopt; }

}  // namespace output::sql
