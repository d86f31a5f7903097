#pragma once
// The type of a field as the engine's Field object gives it (its Type
// member): the numbers DAO gives its data types, and the names Access gives
// them in a table's design.

#include <cstdint>
#include <string_view>

namespace db {

enum class FieldType : std::int16_t {
    Unknown = 0,  // a type the engine does not name (never given for a column of a file we read)
    Boolean = 1,  // Yes/No
    Byte = 2,
    Integer = 3,
    Long = 4,  // Long Integer
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,  // Date/Time
    Binary = 9,
    Text = 10,
    LongBinary = 11,  // OLE Object
    Memo = 12,
    Guid = 15,  // Replication ID
    Decimal = 20,
};

// The type of the engine's number (Unknown for a number that is no type).
FieldType fieldTypeOf(std::int64_t number);

// The name Access gives the type in a table's design: "Yes/No", "Byte",
// "Integer", "Long Integer", "Currency", "Single", "Double", "Date/Time",
// "Binary", "Text", "OLE Object", "Memo", "Replication ID", "Decimal";
// "Unknown" for Unknown.
std::string_view accessTypeName(FieldType type);

// Whether the field holds text as it was typed (Text and Memo).
inline bool isTextType(FieldType type) { return type == FieldType::Text || type == FieldType::Memo; }

}  // namespace db
