#pragma once
// The definitions of a table's fields as the engine's Field objects give
// them: name, type, size, whether a value is required, and a Decimal's
// precision and scale.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/FieldType.h"
#include "platform/automation/Variant.h"
#include "platform/text/CodePage.h"

namespace db {

struct FieldDefinition {
    std::string table;  // the table's name
    std::string name;   // the field's name
    FieldType type = FieldType::Unknown;
    std::int64_t size = 0;  // the engine's Size: characters for Text, bytes otherwise, 0 for Memo and OLE Object
    bool required = false;
    int precision = 0;  // Decimal only
    int scale = 0;      // Decimal only
};

// The fields of the table `tableName` of the database at `path`, or, without
// a name, of every user table in the order of the table list; in column
// order, names in `form`. A linked table has none (its fields are in the
// database it links to). `connect` as for loadTable.
std::vector<FieldDefinition> readFieldDefinitions(const std::string& path, const std::optional<std::string>& tableName,
                                                  const std::string& connect = {},
                                                  platform::TextForm form = platform::TextForm::CodePage);

// Appends the fields of the engine's table definition `tableDef`.
void addFieldDefinitions(const platform::Variant& tableDef, std::vector<FieldDefinition>& out,
                         platform::TextForm form = platform::TextForm::CodePage);

}  // namespace db
