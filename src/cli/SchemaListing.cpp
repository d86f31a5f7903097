#include "cli/SchemaListing.h"

#include "output/EscapedTsvStream.h"

namespace cli {

std::string schemaText(const std::vector<db::FieldDefinition>& fields) {
    std::string text;
    for (const db::FieldDefinition& field : fields) {
        output::appendEscapedField(text, field.table);
        text += '\t';
        output::appendEscapedField(text, field.name);
        text += '\t';
        text += db::accessTypeName(field.type);
        text += '\t';
        if (field.type == db::FieldType::Decimal) {
            text += std::to_string(field.precision) + "," + std::to_string(field.scale);
        } else {
            text += std::to_string(field.size);
        }
        text += '\t';
        text += field.required || field.type == db::FieldType::Boolean ? "NOT NULL" : "NULL";
        text += '\n';
    }
    return text;
}

}  // namespace cli
