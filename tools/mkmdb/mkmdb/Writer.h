#pragma once
// Streaming writer of Access 2000 (Jet 4) database files.
//
//   mkmdb::DatabaseWriter db("out.mdb");
//   auto& t = db.addTable({u"People", {mkmdb::Column::of(u"Id", mkmdb::Kind::LongInteger),
//                                      mkmdb::Column::text(u"Name", 50)}});
//   t.addRow({std::int64_t{1}, u"Ann"});
//   db.finish();
//
// Records go to the file a data page at a time, so memory does not grow with
// the number of records. Several tables may be filled at the same time.

#include "mkmdb/Schema.h"
#include "mkmdb/Value.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

namespace mkmdb {

struct Options {
    // Written as the product does: the header's password bytes, masked.
    // Up to 20 characters; empty means no database password.
    std::u16string password;
    // Creation date in the header and DateCreate/DateUpdate in the catalogue.
    double createdDate = 45292.5;  // 2024-01-01 12:00
    // The objects every database of the real product has: the containers
    // (Tables, Databases, Relationships, Forms, ...), MSysDb and the system
    // tables MSysACEs, MSysQueries, MSysRelationships and MSysAccessObjects.
    // MSysObjects itself is always written.
    bool standardObjects = true;
    // Memo and OLE values up to this many stored bytes stay inside the record;
    // longer ones go to long value pages (one page, or a chain of pages).
    std::size_t inlineLongValueMax = 256;
};

class DatabaseWriter;
class MapRowPages;
class PageFile;
struct TableState;

class TableWriter {
public:
    ~TableWriter();
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // One value per column, in column order. Throws std::invalid_argument when
    // a value does not fit its column (the record is then not written).
    void addRow(std::span<const Value> values);
    void addRow(std::initializer_list<Value> values) { addRow(std::span(values.begin(), values.size())); }

    // Writes the table's last pages and its definition now and frees its
    // buffers; no record may be added afterwards. DatabaseWriter::finish()
    // closes the tables still open.
    void close();
    bool closed() const;

    const TableDescription& description() const;
    std::uint64_t rowCount() const;
    // The page of the table definition (MSysObjects.Id of the table).
    std::uint32_t definitionPage() const;

private:
    friend class DatabaseWriter;
    TableWriter(PageFile& file, MapRowPages& maps, const Options& options, TableDescription description,
                std::uint32_t definitionPage, std::function<std::uint32_t(const std::u16string&)> pageOfTable = {});

    std::unique_ptr<TableState> state_;  // empty once closed
    TableDescription description_;
    std::uint32_t definitionPage_;
    std::uint64_t rows_ = 0;
};

class DatabaseWriter {
public:
    explicit DatabaseWriter(const std::string& path, Options options = {});
    // Finishes the file if finish() was not called (errors are then lost).
    ~DatabaseWriter();
    DatabaseWriter(const DatabaseWriter&) = delete;
    DatabaseWriter& operator=(const DatabaseWriter&) = delete;

    // A new table, catalogued with description.flags. The reference stays valid
    // until the writer goes away. Throws std::invalid_argument for a bad description.
    TableWriter& addTable(TableDescription description);
    // A catalogue row of its own (linked table, container, ...).
    void addCatalogEntry(CatalogEntry entry);
    // A relationship: its rows of MSysRelationships. A saved query: its
    // catalogue entry and its rows of MSysQueries; gives the entry's Id. Both
    // need the standard objects (Options::standardObjects) and throw
    // std::logic_error without them, std::invalid_argument for a bad
    // description.
    void addRelationship(const Relationship& relationship);
    std::int32_t addQuery(const Query& query);

    // Writes the tables' last pages, the catalogue and the header, and closes
    // the file. Nothing may be added afterwards.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The engine's own table `name` (MSysACEs, MSysQueries, MSysRelationships
// or MSysAccessObjects) as every database with the standard objects has
// it: for a test that writes such a table itself, with rows of its own.
// Throws std::invalid_argument for another name.
TableDescription systemTableDescription(std::u16string_view name);

}  // namespace mkmdb
