#include "jet/ValueDecoder.h"

#include <cstring>

#include "readerlink/ByteOrder.h"

namespace jet {

using namespace readerlink;

namespace {

using columnkind::ColumnKind;
using platform::Variant;

// The list of column kinds gives each kind's value kind as a plain number:
// these are the automation's numbers of them.
static_assert(columnkind::vt::I2 == platform::VT_I2 && columnkind::vt::I4 == platform::VT_I4 &&
              columnkind::vt::R4 == platform::VT_R4 && columnkind::vt::R8 == platform::VT_R8 &&
              columnkind::vt::CY == platform::VT_CY && columnkind::vt::Date == platform::VT_DATE &&
              columnkind::vt::Bstr == platform::VT_BSTR && columnkind::vt::Bool == platform::VT_BOOL &&
              columnkind::vt::Decimal == platform::VT_DECIMAL && columnkind::vt::UI1 == platform::VT_UI1 &&
              columnkind::vt::ByteArray == (platform::VT_ARRAY | platform::VT_UI1));

// Sets the kind of `out`, letting go of what another kind held.
void setKind(Variant& out, platform::VARTYPE kind) {
    if (out.object) out.object.reset();
    if (out.array && kind != (platform::VT_ARRAY | platform::VT_UI1)) out.array.reset();
    if (kind != platform::VT_BSTR) out.bstr.clear();
    out.vt = kind;
}

template <typename T>
T fixed(std::span<const std::uint8_t> bytes) {
    T value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
}

// A value handed out earlier may still share the array: it gets a new one.
// (An array of bytes is the value kind of Binary and OLE Object.)
platform::SafeArray& ownArray(Variant& out) {
    setKind(out, platform::VT_ARRAY | platform::VT_UI1);
    if (!out.array || out.array.use_count() > 1) out.array = std::make_shared<platform::SafeArray>();
    return *out.array;
}

void setBytes(Variant& out, std::span<const std::uint8_t> bytes) { ownArray(out).bytes.assign(bytes.begin(), bytes.end()); }

void setBytes(Variant& out, std::vector<std::uint8_t>&& bytes) { ownArray(out).bytes = std::move(bytes); }

[[noreturn]] void damaged(const char* what) { throw ReadError(ReadFailure::Damaged, what); }

}  // namespace

std::u16string guidText(std::span<const std::uint8_t> bytes) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text = u"{guid {";
    auto hex = [&](std::uint8_t b) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    };
    // The first three groups are little-endian numbers, the rest plain bytes.
    for (int i : {3, 2, 1, 0}) hex(bytes[i]);
    text.push_back(u'-');
    for (int i : {5, 4}) hex(bytes[i]);
    text.push_back(u'-');
    for (int i : {7, 6}) hex(bytes[i]);
    text.push_back(u'-');
    for (int i : {8, 9}) hex(bytes[i]);
    text.push_back(u'-');
    for (int i = 10; i < 16; ++i) hex(bytes[i]);
    text += u"}}";
    return text;
}

bool decodeDecimal(std::span<const std::uint8_t> bytes, std::uint8_t scale, platform::Decimal& out) {
    const std::uint32_t top = readU32(bytes, 1);
    if (top != 0 || scale > 28) return false;
    out.scale = scale;
    out.hi32 = readU32(bytes, 5);
    out.lo64 = (std::uint64_t{readU32(bytes, 9)} << 32) | readU32(bytes, 13);
    out.negative = (bytes[0] & 0x80) != 0 && (out.hi32 != 0 || out.lo64 != 0);
    return true;
}

ValueDecoder::ValueDecoder(Reader& reader) : reader_(reader), text_(reader.textFormat()) {}

void ValueDecoder::decode(const Column& column, const Record& record, const FieldSpan& field, Variant& out) {
    // The value kind of the column's values, as the list gives it.
    const platform::VARTYPE kind = columnkind::valueKind(column.kind);
    if (column.kind == ColumnKind::Boolean) {
        setKind(out, kind);
        out.boolVal = field.flag ? platform::VARIANT_TRUE : platform::VARIANT_FALSE;
        return;
    }
    if (field.null) {
        setKind(out, platform::VT_NULL);
        return;
    }
    const auto bytes = std::span<const std::uint8_t>(record.bytes).subspan(field.offset, field.size);
    auto need = [&](std::size_t size) {
        if (bytes.size() < size) damaged("a value shorter than its type");
    };
    switch (column.kind) {
    case ColumnKind::Boolean:  // its flag, above
        return;
    case ColumnKind::Byte:
        need(1);
        setKind(out, kind);
        out.ui1 = bytes[0];
        return;
    case ColumnKind::Integer:
        need(2);
        setKind(out, kind);
        out.i2 = static_cast<std::int16_t>(readU16(bytes, 0));
        return;
    case ColumnKind::Long:
        need(4);
        setKind(out, kind);
        out.i4 = static_cast<std::int32_t>(readU32(bytes, 0));
        return;
    case ColumnKind::Currency:
        need(8);
        setKind(out, kind);
        out.cy = static_cast<std::int64_t>(readU32(bytes, 0) | (std::uint64_t{readU32(bytes, 4)} << 32));
        return;
    case ColumnKind::Single:
        need(4);
        setKind(out, kind);
        out.r4 = fixed<float>(bytes);
        return;
    case ColumnKind::Double:
        need(8);
        setKind(out, kind);
        out.r8 = fixed<double>(bytes);
        return;
    case ColumnKind::DateTime:
        need(8);
        setKind(out, kind);
        out.date = fixed<double>(bytes);
        return;
    case ColumnKind::Text:
        setKind(out, kind);
        text_.decode(bytes, out.bstr);
        return;
    case ColumnKind::Memo: {
        const std::vector<std::uint8_t> value = reader_.longValue(bytes);
        setKind(out, kind);
        text_.decode(value, out.bstr);
        return;
    }
    case ColumnKind::OleObject:
        setBytes(out, reader_.longValue(bytes));
        return;
    case ColumnKind::ReplicationId:
        need(16);
        setKind(out, kind);
        out.bstr = guidText(bytes);
        return;
    case ColumnKind::Decimal: {
        need(17);
        platform::Decimal value;
        if (!decodeDecimal(bytes, column.scale, value)) damaged("a decimal beyond 28 digits");
        setKind(out, kind);
        out.decVal = value;
        return;
    }
    case ColumnKind::Binary:   // also the types this format version does not define, read as Binary
    case ColumnKind::Unknown:  // no column's (a reader's table has none)
        setBytes(out, bytes);
        return;
    }
}

}  // namespace jet
