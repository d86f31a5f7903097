#pragma once
// A field's bytes as an automation value of the value kind its column's
// kind has in the list of kinds (columnkind/ColumnKind.h): Yes/No VT_BOOL,
// Byte VT_UI1, Integer VT_I2, Long Integer VT_I4, Currency VT_CY, Single
// VT_R4, Double VT_R8, Date/Time VT_DATE, Text and Memo VT_BSTR, OLE Object
// and Binary VT_ARRAY|VT_UI1, Replication ID VT_BSTR spelt
// {guid {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}}, Decimal VT_DECIMAL; an
// empty field VT_NULL.

#include <cstdint>
#include <span>
#include <string>

#include "readerlink/Reader.h"
#include "readerlink/TextDecoder.h"
#include "platform/automation/Variant.h"

namespace jet {

using namespace readerlink;

// The text of a Replication ID's 16 bytes.
std::u16string guidText(std::span<const std::uint8_t> bytes);

// A Decimal field's 17 bytes: a sign byte (0x80 for negative), then the
// magnitude as four 32-bit little-endian words, the most significant first.
// False when the magnitude does not fit an automation decimal.
bool decodeDecimal(std::span<const std::uint8_t> bytes, std::uint8_t scale, platform::Decimal& out);

class ValueDecoder {
public:
    explicit ValueDecoder(Reader& reader);

    // Puts the value of `field` into `out`, reusing its buffers. Throws
    // ReadError (Damaged) for bytes that do not make a value of the column's
    // type.
    void decode(const Column& column, const Record& record, const FieldSpan& field, platform::Variant& out);

private:
    Reader& reader_;
    TextDecoder text_;
};

}  // namespace jet
