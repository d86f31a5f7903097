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

namespace cli {

namespace {

void appendName(std::string& text, std::u16string_view name, platform::TextForm form) {
    std::string converted;
    platform::wideToText(name, converted, form);
    output::appendEscapedField(text, converted);
}

void appendFlags(std::string& text, const std::vector<std::pair<bool, const char*>>& flags) {
    bool any = false;
    for (const auto& [set, word] : flags) {
        if (!set) continue;
        if (any) text += ' ';
        text += word;
        any = true;
    }
    if (!any) text += '-';
}

}  // namespace

std::string schemaDesignText(const db::TableDesign& design, const std::vector<db::RelationDesign>& relations,
                             platform::TextForm form) {
    std::string text;
    for (const db::IndexDesign& index : design.indexes) {
        appendName(text, design.name, form);
        text += '\t';
        appendName(text, index.name, form);
        text += "\tINDEX\t";
        appendFlags(text, {{index.primary, "PRIMARY"},
                           {index.unique, "UNIQUE"},
                           {index.ignoreNulls, "IGNORE-NULLS"},
                           {index.required, "REQUIRED"},
                           {index.foreign, "FOREIGN"}});
        for (const db::IndexColumnDesign& column : index.columns) {
            text += '\t';
            appendName(text, column.name, form);
            text += column.descending ? "\tDESC" : "\tASC";
        }
        text += '\n';
    }
    for (const db::RelationDesign& relation : relations) {
        if (relation.foreignTable != design.name) continue;
        appendName(text, design.name, form);
        text += '\t';
        appendName(text, relation.name, form);
        text += "\tRELATIONSHIP\t";
        appendName(text, relation.table, form);
        text += '\t';
        appendFlags(text, {{relation.enforced, "ENFORCED"},
                           {relation.unique, "ONE-TO-ONE"},
                           {relation.cascadeUpdates, "CASCADE-UPDATES"},
                           {relation.cascadeDeletes, "CASCADE-DELETES"},
                           {relation.cascadeSetNull, "CASCADE-SET-NULL"}});
        for (const db::RelationDesign::Columns& pair : relation.columns) {
            text += '\t';
            appendName(text, pair.foreignName, form);
            text += '\t';
            appendName(text, pair.name, form);
        }
        text += '\n';
    }
    return text;
}

}  // namespace cli
