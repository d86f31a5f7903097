#include "mkmdb/Schema.h"

namespace mkmdb {

Column Column::text(std::u16string name, int maxLength, bool compressed) {
    Column c{std::move(name), Kind::Text};
    // Counted in characters for text; the layout doubles it to get bytes.
    c.maxLength = maxLength;
    c.compressed = compressed;
    return c;
}

Column Column::memo(std::u16string name, bool compressed) {
    Column c{std::move(name), Kind::Memo};
    c.compressed = compressed;
    return c;
}

Column Column::decimal(std::u16string name, int precision, int scale) {
    Column c{std::move(name), Kind::Decimal};
    c.precision = precision;
    c.scale = scale;
    return c;
}

Column Column::of(std::u16string name, Kind kind) { return Column{std::move(name), kind}; }

Column Column::autoIncrement(std::u16string name) {
    Column c{std::move(name), Kind::LongInteger};
    c.autoNumber = AutoNumber::Increment;
    return c;
}

Column Column::autoReplicationId(std::u16string name) {
    Column c{std::move(name), Kind::ReplicationId};
    c.autoNumber = AutoNumber::ReplicationId;
    return c;
}

Index Index::primaryKey(std::u16string name, std::vector<IndexColumn> columns) {
    Index i{std::move(name), std::move(columns)};
    i.primary = true;
    return i;
}

Index Index::plain(std::u16string name, std::vector<IndexColumn> columns) {
    return Index{std::move(name), std::move(columns)};
}

// A linked entry names its source by database and leaves connect unset; linkedOdbc does the
// reverse.
CatalogEntry CatalogEntry::linked(std::u16string name, std::u16string database, std::u16string foreignName,
                                  std::uint32_t flagWord) {
    CatalogEntry e{std::move(name), objtype::Linked, flagWord};
    e.database = std::move(database);
    e.foreignName = std::move(foreignName);
    return e;
}

CatalogEntry CatalogEntry::linkedOdbc(std::u16string name, std::u16string connect, std::u16string foreignName,
                                      std::uint32_t flagWord) {
    CatalogEntry e{std::move(name), objtype::LinkedOdbc, flagWord};
    e.connect = std::move(connect);
    e.foreignName = std::move(foreignName);
    return e;
}

CatalogEntry CatalogEntry::container(std::u16string name, std::uint32_t flagWord) {
    return CatalogEntry{std::move(name), objtype::Container, flagWord};
}

}  // namespace mkmdb
