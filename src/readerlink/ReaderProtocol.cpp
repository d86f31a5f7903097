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

namespace {

void putProperties(wire::Writer& out, const std::vector<Property>& properties) {
    out.u32(static_cast<std::uint32_t>(properties.size()));
    for (const Property& property : properties) {
        out.text(property.name);
        out.u8(static_cast<std::uint8_t>(property.kind));
        out.text(property.text);
        out.bytes(property.bytes);
    }
}

// The fewest bytes each item of a list takes in a message: a count above
// the message's bytes left over these is refused before anything is made.
constexpr std::size_t kLeastProperty = 4 + 1 + 4 + 4;
constexpr std::size_t kLeastIndex = 4 + 1 + 4;
constexpr std::size_t kLeastIndexColumn = 4 + 1;
constexpr std::size_t kLeastRelationship = 4 + 4 + 4 + 4 + 4;
constexpr std::size_t kLeastRelationshipColumns = 4 + 4;
constexpr std::size_t kLeastQuery = 4 + 4 + 4 + 4;
constexpr std::size_t kLeastQueryRow = 1 + 1 + 4 + 4 + 4 + 4 + 4;

std::uint32_t countOf(wire::Reader& in, std::size_t least, const char* what) {
    const std::uint32_t count = in.u32();
    if (count > in.left() / least) throw wire::WireError(std::string("more ") + what + " than the message holds");
    return count;
}

std::vector<Property> getProperties(wire::Reader& in) {
    std::vector<Property> properties(countOf(in, kLeastProperty, "properties"));
    for (Property& property : properties) {
        property.name = in.text16();
        const std::optional<columnkind::ColumnKind> kind = columnkind::kindOfNumber(in.u8());
        if (!kind) throw wire::WireError("a property of no known kind");
        property.kind = *kind;
        property.text = in.text16();
        const auto bytes = in.bytes();
        property.bytes.assign(bytes.begin(), bytes.end());
    }
    return properties;
}

std::size_t propertyBytes(const std::vector<Property>& properties) {
    std::size_t size = 0;
    for (const Property& p : properties) size += kLeastProperty + 2 * (p.name.size() + p.text.size()) + p.bytes.size();
    return size;
}

}  // namespace

TableInfo withinAnswer(const TableInfo& info) {
    std::size_t size = propertyBytes(info.properties) + info.designDamage.size();
    for (const Column& column : info.columns) size += 32 + 2 * column.name.size() + propertyBytes(column.properties);
    for (const Index& index : info.indexes) size += kLeastIndex + 2 * index.name.size() + kLeastIndexColumn * index.columns.size();
    TableInfo fitted = info;
    // Room is left for the rest of the answer (its counts and flags).
    if (size + 1024 <= kLongestAnswer) return fitted;
    fitted.properties.clear();
    fitted.indexes.clear();
    for (Column& column : fitted.columns) column.properties.clear();
    fitted.designDamage = "the table's indexes and properties, too long to be given";
    return fitted;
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
        out.u8(static_cast<std::uint8_t>((column.autoIncrement ? kAutoIncrement : 0) |
                                         (column.autoReplicationId ? kAutoReplicationId : 0)));
        putProperties(out, column.properties);
    }
    out.u32(static_cast<std::uint32_t>(info.indexes.size()));
    for (const Index& index : info.indexes) {
        out.text(index.name);
        out.u8(static_cast<std::uint8_t>((index.primary ? kIndexPrimary : 0) | (index.unique ? kIndexUnique : 0) |
                                         (index.ignoreNulls ? kIndexIgnoreNulls : 0) |
                                         (index.required ? kIndexRequired : 0) | (index.foreign ? kIndexForeign : 0)));
        out.u32(static_cast<std::uint32_t>(index.columns.size()));
        for (const IndexColumn& column : index.columns) {
            assert(column.column < info.columns.size());
            out.u32(column.column);
            out.u8(column.descending ? 1 : 0);
        }
    }
    putProperties(out, info.properties);
    out.text(info.designDamage);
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
        const std::uint8_t automatic = in.u8();
        if ((automatic & ~(kAutoIncrement | kAutoReplicationId)) != 0) throw wire::WireError("unknown AutoNumber bits");
        column.autoIncrement = (automatic & kAutoIncrement) != 0;
        column.autoReplicationId = (automatic & kAutoReplicationId) != 0;
        column.properties = getProperties(in);
    }
    info.indexes.resize(countOf(in, kLeastIndex, "indexes"));
    for (Index& index : info.indexes) {
        index.name = in.text16();
        const std::uint8_t flags = in.u8();
        if ((flags & ~(kIndexPrimary | kIndexUnique | kIndexIgnoreNulls | kIndexRequired | kIndexForeign)) != 0)
            throw wire::WireError("unknown index flags");
        index.primary = (flags & kIndexPrimary) != 0;
        index.unique = (flags & kIndexUnique) != 0;
        index.ignoreNulls = (flags & kIndexIgnoreNulls) != 0;
        index.required = (flags & kIndexRequired) != 0;
        index.foreign = (flags & kIndexForeign) != 0;
        index.columns.resize(countOf(in, kLeastIndexColumn, "index columns"));
        if (index.columns.empty()) throw wire::WireError("an index of no column");
        for (IndexColumn& column : index.columns) {
            const std::uint32_t place = in.u32();
            if (place >= info.columns.size()) throw wire::WireError("an index of a column the table does not have");
            column.column = static_cast<std::uint16_t>(place);
            column.descending = in.u8() != 0;
        }
    }
    info.properties = getProperties(in);
    info.designDamage = in.text8();
    return info;
}

namespace {

void putRelationships(wire::Writer& out, const std::vector<Relationship>& relationships) {
    out.u32(static_cast<std::uint32_t>(relationships.size()));
    for (const Relationship& r : relationships) {
        out.text(r.name);
        out.text(r.table);
        out.text(r.referencedTable);
        out.u32(r.flags);
        out.u32(static_cast<std::uint32_t>(r.columns.size()));
        for (const Relationship::Columns& c : r.columns) {
            out.text(c.column);
            out.text(c.referencedColumn);
        }
    }
}

void putQueries(wire::Writer& out, const std::vector<SavedQuery>& queries) {
    out.u32(static_cast<std::uint32_t>(queries.size()));
    for (const SavedQuery& q : queries) {
        out.text(q.name);
        out.i32(q.objectId);
        out.u32(q.flags);
        out.u32(static_cast<std::uint32_t>(q.rows.size()));
        for (const QueryRow& row : q.rows) {
            out.u8(row.attribute);
            out.u8(row.flagNull ? 1 : 0);
            out.i32(row.flag);
            out.text(row.name1);
            out.text(row.name2);
            out.text(row.expression);
            out.bytes(row.order);
        }
    }
}

}  // namespace

void putDatabaseDesign(wire::Writer& out, const DatabaseDesign& design) {
    putRelationships(out, design.relationships);
    putQueries(out, design.queries);
    out.u8(design.damaged ? 1 : 0);
    out.text(design.damage);
    if (out.size() <= kLongestAnswer) return;
    // Too long for one answer: the queries without their rows, or nothing.
    DatabaseDesign shorter;
    shorter.damaged = true;
    shorter.damage = "the design, too long to be given whole";
    if (!design.damage.empty()) shorter.damage = design.damage + "; " + shorter.damage;
    shorter.relationships = design.relationships;
    for (const SavedQuery& q : design.queries) shorter.queries.push_back({q.name, q.objectId, q.flags, {}});
    const std::uint8_t kind = out.kind();
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.clear(kind);
        putRelationships(out, shorter.relationships);
        putQueries(out, shorter.queries);
        out.u8(1);
        out.text(shorter.damage);
        if (out.size() <= kLongestAnswer) return;
        shorter.relationships.clear();
        shorter.queries.clear();
    }
}

DatabaseDesign getDatabaseDesign(wire::Reader& in) {
    DatabaseDesign design;
    design.relationships.resize(countOf(in, kLeastRelationship, "relationships"));
    for (Relationship& r : design.relationships) {
        r.name = in.text16();
        r.table = in.text16();
        r.referencedTable = in.text16();
        r.flags = in.u32();
        r.columns.resize(countOf(in, kLeastRelationshipColumns, "relationship columns"));
        if (r.columns.empty()) throw wire::WireError("a relationship of no column");
        for (Relationship::Columns& c : r.columns) {
            c.column = in.text16();
            c.referencedColumn = in.text16();
        }
    }
    design.queries.resize(countOf(in, kLeastQuery, "queries"));
    for (SavedQuery& q : design.queries) {
        q.name = in.text16();
        q.objectId = in.i32();
        q.flags = in.u32();
        q.rows.resize(countOf(in, kLeastQueryRow, "query rows"));
        for (QueryRow& row : q.rows) {
            row.attribute = in.u8();
            row.flagNull = in.u8() != 0;
            const std::int32_t flag = in.i32();
            if (flag < INT16_MIN || flag > INT16_MAX) throw wire::WireError("a query row's flag beyond its field");
            row.flag = static_cast<std::int16_t>(flag);
            row.name1 = in.text16();
            row.name2 = in.text16();
            row.expression = in.text16();
            const auto order = in.bytes();
            row.order.assign(order.begin(), order.end());
        }
    }
    design.damaged = in.u8() != 0;
    design.damage = in.text8();
    if (!design.damaged && !design.damage.empty()) throw wire::WireError("damage of a design that is whole");
    return design;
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
