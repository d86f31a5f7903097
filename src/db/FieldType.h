#pragma once
// The type of a field as the engine's Field object gives it (its Type
// member, a DAO number): the field's column kind (columnkind/ColumnKind.h),
// Unknown for a number that names none. FieldType is the kind under the
// name the engine's callers give it.

#include <cstdint>
#include <string_view>

#include "columnkind/ColumnKind.h"

namespace db {

using FieldType = columnkind::ColumnKind;

// The kind of the engine's number (Unknown for a number that is no type).
inline FieldType fieldTypeOf(std::int64_t number) { return columnkind::kindOfDaoNumber(number); }

// The name Access gives the type in a table's design: "Yes/No", "Byte",
// "Integer", "Long Integer", "Currency", "Single", "Double", "Date/Time",
// "Binary", "Text", "OLE Object", "Memo", "Replication ID", "Decimal";
// "Unknown" for Unknown.
inline std::string_view accessTypeName(FieldType type) { return columnkind::accessName(type); }

// Whether the field holds text as it was typed (Text and Memo).
inline bool isTextType(FieldType type) {
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo: return true;
    case FieldType::Boolean:
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::DateTime:
    case FieldType::Binary:
    case FieldType::OleObject:
    case FieldType::ReplicationId:
    case FieldType::Decimal:
    case FieldType::Unknown: return false;
    }
    return false;
}

}  // namespace db
