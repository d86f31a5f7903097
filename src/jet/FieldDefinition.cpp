#include "jet/FieldDefinition.h"

#include "jet/Properties.h"

namespace jet {

using columnkind::ColumnKind;

std::int16_t daoFieldType(const readerlink::Column& column) { return columnkind::daoNumber(column.kind); }

std::int32_t daoFieldSize(const readerlink::Column& column, bool unicodeText) {
    switch (column.kind) {
    case ColumnKind::Boolean:
    case ColumnKind::Byte: return 1;
    case ColumnKind::Integer: return 2;
    case ColumnKind::Long:
    case ColumnKind::Single: return 4;
    case ColumnKind::Currency:
    case ColumnKind::Double:
    case ColumnKind::DateTime: return 8;
    case ColumnKind::ReplicationId:
    case ColumnKind::Decimal: return 16;
    case ColumnKind::Memo:
    case ColumnKind::OleObject: return 0;
    case ColumnKind::Text: return unicodeText ? column.size / 2 : column.size;
    case ColumnKind::Binary:  // also the types the list does not name, read as Binary
    case ColumnKind::Unknown: break;
    }
    return column.size;
}

std::int32_t daoFieldAttributes(const readerlink::Column& column) {
    constexpr std::int32_t kFixed = 1, kVariable = 2, kAutoIncrement = 16;
    std::int32_t attributes = kFixed;
    switch (column.kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo:
    case ColumnKind::Binary:
    case ColumnKind::OleObject: attributes = kVariable; break;
    case ColumnKind::Boolean:
    case ColumnKind::Byte:
    case ColumnKind::Integer:
    case ColumnKind::Long:
    case ColumnKind::Currency:
    case ColumnKind::Single:
    case ColumnKind::Double:
    case ColumnKind::DateTime:
    case ColumnKind::ReplicationId:
    case ColumnKind::Decimal:
    case ColumnKind::Unknown: break;
    }
    if (column.autoIncrement) attributes |= kAutoIncrement;
    return attributes;
}

bool allowsZeroLength(const readerlink::Column& column) {
    const readerlink::Property* property = findProperty(column.properties, u"AllowZeroLength");
    return property != nullptr && property->kind == ColumnKind::Boolean && !property->bytes.empty() &&
           property->bytes[0] != 0;
}

std::u16string defaultValue(const readerlink::Column& column) {
    if (findProperty(column.properties, u"DefaultValue") != nullptr) return propertyText(column.properties, u"DefaultValue");
    if (column.autoReplicationId) return u"GenGUID()";
    return {};
}

}  // namespace jet
