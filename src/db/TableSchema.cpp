#include "db/TableSchema.h"

#include "db/EngineDatabase.h"
#include "db/EngineValue.h"
#include "db/ValueText.h"
#include "jet/Engine.h"
#include "platform/automation/OleAuto.h"

namespace db {

using namespace platform;

void addFieldDefinitions(const Variant& tableDef, std::vector<FieldDefinition>& out, TextForm form) {
    const std::string table = valueToText(oleGet(tableDef, "Name"), form);
    const Variant fields = oleGet(tableDef, "Fields");
    const std::int64_t count = engineInteger(oleGet(fields, "Count"));
    for (std::int64_t c = 0; c < count; ++c) {
        const Variant field = oleGet(tableDef, "Fields", OleArgs().int32(static_cast<std::int32_t>(c)));
        FieldDefinition definition;
        definition.table = table;
        definition.name = valueToText(oleGet(field, "Name"), form);
        definition.type = fieldTypeOf(engineInteger(oleGet(field, "Type")));
        definition.size = engineInteger(oleGet(field, "Size"));
        definition.required = engineBoolean(oleGet(field, "Required"));
        if (definition.type == FieldType::Decimal) {
            definition.precision = static_cast<int>(engineInteger(oleGet(field, "Precision")));
            definition.scale = static_cast<int>(engineInteger(oleGet(field, "Scale")));
        }
        out.push_back(std::move(definition));
    }
}

std::vector<FieldDefinition> readFieldDefinitions(const std::string& path, const std::optional<std::string>& tableName,
                                                  const std::string& connect, TextForm form) {
    const Variant engine = createOleObject(jet::kEngineProgId);
    const Variant database = openDatabase(engine, path, connect);
    std::vector<FieldDefinition> fields;
    if (tableName) {
        addFieldDefinitions(oleGet(database, "TableDefs", OleArgs().str(*tableName)), fields, form);
    } else {
        const std::int64_t count = engineInteger(oleGet(oleGet(database, "TableDefs"), "Count"));
        for (std::int64_t i = 0; i < count; ++i) {
            const Variant tableDef = oleGet(database, "TableDefs", OleArgs().int32(static_cast<std::int32_t>(i)));
            const auto attributes = static_cast<std::uint32_t>(engineInteger(oleGet(tableDef, "Attributes")));
            if (!isSystemObject(attributes)) addFieldDefinitions(tableDef, fields, form);
        }
    }
    oleProc(database, "Close");
    return fields;
}

}  // namespace db
