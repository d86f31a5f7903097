#include "readerlink/ReaderProtocol.h"

#include <cassert>
#include <optional>

namespace readerlink::protocol {

void putTextFormat(wire::Writer& out, const TextFormat& format) {
    out.u8(format.unicode ? 1 : 0);
    out.text(format.codePage);
}

TextFormat getTextFormat(wire::Reader& in) {
    TextFormat format;
    format.unicode = in.u8() != 0;
    format.codePage = in.text8();
    return format;
}

void putCatalog(wire::Writer& out, const std::vector<CatalogEntry>& catalog) {
    out.u32(static_cast<std::uint32_t>(catalog.size()));
    for (const CatalogEntry& entry : catalog) {
        out.text(entry.name);
        out.i32(entry.type);
        out.u32(entry.flags);
        out.u32(entry.definitionPage);
    }
}

std::vector<CatalogEntry> getCatalog(wire::Reader& in, std::uint64_t most) {
    std::vector<CatalogEntry> catalog;
    const std::uint32_t count = in.u32();
    if (count > in.left() / 16) throw wire::WireError("more catalogue entries than the message holds");
    if (count > most) throw wire::WireError("more catalogue entries than the file can hold");
    catalog.resize(count);
    for (CatalogEntry& entry : catalog) {
        entry.name = in.text16();
        entry.type = in.i32();
        entry.flags = in.u32();
        entry.definitionPage = in.u32();
    }
    return catalog;
}

void putTableInfo(wire::Writer& out, const TableInfo& info) {
    assert(info.recordCount <= info.rowSlots);
    out.u32(info.recordCount);
    out.u32(info.storedCount);
    out.u32(info.rowSlots);
    out.u8(info.damaged ? 1 : 0);
    out.u32(static_cast<std::uint32_t>(info.columns.size()));
    for (const Column& column : info.columns) {
        out.text(column.name);
        out.u8(static_cast<std::uint8_t>(column.kind));
        out.u32(column.size);
        out.u8(column.precision);
        out.u8(column.scale);
        out.u8(column.required ? 1 : 0);
    }
}

TableInfo getTableInfo(wire::Reader& in) {
    TableInfo info;
    info.recordCount = in.u32();
    info.storedCount = in.u32();
    info.rowSlots = in.u32();
    if (info.recordCount > info.rowSlots) throw wire::WireError("a record count above the row slots");
    info.damaged = in.u8() != 0;
    const std::uint32_t count = in.u32();
    if (count > in.left() / 12) throw wire::WireError("more columns than the message holds");
    info.columns.resize(count);
    for (Column& column : info.columns) {
        column.name = in.text16();
        const std::optional<columnkind::ColumnKind> kind = columnkind::kindOfNumber(in.u8());
        if (!kind) throw wire::WireError("a column of no known kind");
        column.kind = *kind;
        column.size = static_cast<std::uint16_t>(in.u32());
        column.precision = in.u8();
        column.scale = in.u8();
        column.required = in.u8() != 0;
    }
    return info;
}

namespace {
constexpr std::uint8_t kNull = 1;
constexpr std::uint8_t kFlag = 2;
}  // namespace

void putRecord(wire::Writer& out, const Record& record) {
    out.bytes(record.bytes);
    out.u32(static_cast<std::uint32_t>(record.fields.size()));
    for (const FieldSpan& field : record.fields) {
        out.u8(static_cast<std::uint8_t>((field.null ? kNull : 0) | (field.flag ? kFlag : 0)));
        if (!field.null) {
            assert(field.offset <= record.bytes.size() && field.size <= record.bytes.size() - field.offset);
            out.u32(field.offset);
            out.u32(field.size);
        }
    }
}

void getRecord(wire::Reader& in, std::size_t columns, Record& record) {
    const auto bytes = in.bytes();
    record.bytes.assign(bytes.begin(), bytes.end());
    if (in.u32() != columns) throw wire::WireError("a record with another number of fields than its table");
    record.fields.resize(columns);
    for (FieldSpan& field : record.fields) {
        const std::uint8_t bits = in.u8();
        field.null = (bits & kNull) != 0;
        field.flag = (bits & kFlag) != 0;
        field.offset = field.null ? 0 : in.u32();
        field.size = field.null ? 0 : in.u32();
        if (field.offset > bytes.size() || field.size > bytes.size() - field.offset)
            throw wire::WireError("a field outside its record");
    }
}

void putError(wire::Writer& out, ReadFailure failure, const std::string& detail) {
    out.u8(static_cast<std::uint8_t>(failure));
    out.text(detail);
}

void throwError(wire::Reader& in) {
    const std::uint8_t failure = in.u8();
    std::string detail = in.text8();
    if (failure > static_cast<std::uint8_t>(ReadFailure::ValueTooLarge)) throw wire::WireError("an unknown failure");
    throw ReadError(static_cast<ReadFailure>(failure), detail);
}

}  // namespace readerlink::protocol
