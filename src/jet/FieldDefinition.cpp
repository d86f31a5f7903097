#include "jet/FieldDefinition.h"

#include "readerlink/JetFormat.h"

namespace jet {

namespace t = readerlink::column_type;

namespace {
constexpr std::int16_t kDaoDecimal = 20;
constexpr std::int16_t kDaoBinary = 9;
}  // namespace

std::int16_t daoFieldType(const readerlink::Column& column) {
    switch (column.type) {
        case t::Boolean: case t::Byte: case t::Integer: case t::Long: case t::Currency: case t::Single:
        case t::Double: case t::DateTime: case t::Binary: case t::Text: case t::OleObject: case t::Memo:
        case t::ReplicationId:
            return column.type;
        case t::Decimal: return kDaoDecimal;
        default: return kDaoBinary;
    }
}

std::int32_t daoFieldSize(const readerlink::Column& column, bool unicodeText) {
    switch (column.type) {
        case t::Boolean: case t::Byte: return 1;
        case t::Integer: return 2;
        case t::Long: case t::Single: return 4;
        case t::Currency: case t::Double: case t::DateTime: return 8;
        case t::ReplicationId: case t::Decimal: return 16;
        case t::Memo: case t::OleObject: return 0;
        case t::Text: return unicodeText ? column.size / 2 : column.size;
        default: return column.size;  // Binary, and the types read as Binary
    }
}

}  // namespace jet
