#include "jet/FieldDefinition.h"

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

}  // namespace jet
