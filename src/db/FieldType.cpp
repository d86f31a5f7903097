/*
 * Maps the engine's type numbers to FieldType and FieldType to display names; a new type has to be
 * added to both switches, or it comes out as Unknown.
 */
#include "db/FieldType.h"

namespace db {

FieldType fieldTypeOf(std::int64_t number) {
    switch (number) {
        // These are exactly the enumerators other than Unknown, so the cast gives a named value.
        // The test is made on the full 64-bit number, before it is narrowed to 16 bits: 65537 is
        // Unknown and does not wrap round to 1.
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 15:
        case 20:
            return static_cast<FieldType>(number);
        default:
            return FieldType::Unknown;
    }
}

std::string_view accessTypeName(FieldType type) {
    switch (type) {
        case FieldType::Boolean: return "Yes/No";
        case FieldType::Byte: return "Byte";
        case FieldType::Integer: return "Integer";
        case FieldType::Long: return "Long Integer";
        case FieldType::Currency: return "Currency";
        case FieldType::Single: return "Single";
        case FieldType::Double: return "Double";
        case FieldType::Date: return "Date/Time";
        case FieldType::Binary: return "Binary";
        case FieldType::Text: return "Text";
        case FieldType::LongBinary: return "OLE Object";
        case FieldType::Memo: return "Memo";
        case FieldType::Guid: return "Replication ID";
        case FieldType::Decimal: return "Decimal";
        // With no default label, a compiler can warn when a new enumerator has no name here.
        case FieldType::Unknown: break;
    }
    return "Unknown";
}

}  // namespace db
