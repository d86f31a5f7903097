#pragma once
// The narrow interface through which the engine reads a database file: the
// catalogue, a table's columns, its records one at a time, and long values.
// Everything it hands out is plain data (bytes and numbers), so that it can be
// carried between the reader process and the engine (see ReaderProtocol.h).
// The reader process implements it over the file (reader::openReader); the
// program, over its socket to that process (readerclient::IsolatedReader).

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "columnkind/ColumnKind.h"
#include "readerlink/Design.h"
#include "readerlink/JetFormat.h"

namespace readerlink {

// Why a file could not be read.
enum class ReadFailure {
    NotFound,           // no such file
    Folder,             // the path names a folder
    NoPermission,       // the file may not be read
    NotADatabase,       // not a database file of a format we read
    PasswordProtected,  // protected by a database password
    Damaged,            // a database file whose contents do not hold together
    ReaderLost,         // the reader process ended or broke its protocol
    ValueTooLarge,      // a single value above kMostValueBytes
};

// The most bytes a single long value may have: a larger one is refused
// (ReadFailure::ValueTooLarge) before it is built.
constexpr std::uint32_t kMostValueBytes = std::uint32_t{256} << 20;

class ReadError : public std::runtime_error {
public:
    ReadError(ReadFailure failure, const std::string& detail) : std::runtime_error(detail), failure_(failure) {}
    ReadFailure failure() const noexcept { return failure_; }

private:
    ReadFailure failure_;
};

// One object of the catalogue.
struct CatalogEntry {
    std::u16string name;
    std::int32_t type = 0;         // raw object type: 1 table, 3 container, 4 and 6 linked table, ...
    std::uint32_t flags = 0;       // the catalogue's flag word
    std::uint32_t definitionPage = 0;
};

// One column of a table.
struct Column {
    std::u16string name;
    // The column's kind, from the type byte of its definition (never
    // Unknown in a table a reader gives).
    columnkind::ColumnKind kind = columnkind::ColumnKind::Unknown;
    std::uint16_t size = 0;  // bytes the column may hold (0 for Memo, OLE and Yes/No)
    std::uint8_t precision = 0;
    std::uint8_t scale = 0;
    // The column must have a value: its "Required" property in the
    // catalogue's property list of the table (false when there is none).
    bool required = false;
    // The engine fills the column itself: an AutoNumber that counts up (a
    // Long Integer), or a Replication ID it makes (the column's flags).
    bool autoIncrement = false;
    bool autoReplicationId = false;
    // The column's properties in the catalogue's property list of the table
    // (Required among them), in the order the list gives them.
    std::vector<Property> properties;
};

// A table's columns in column order (deleted columns left out), its record
// count and its row slots. The count is never more than the row slots: a
// definition that claims more is damaged, and the count is then that of
// the row slots.
struct TableInfo {
    std::vector<Column> columns;
    std::uint32_t recordCount = 0;
    // The count as the definition stores it, before it was bounded (for the
    // engine's own tables, whose count it does not keep, recordCount).
    std::uint32_t storedCount = 0;
    // The undeleted row slots of the table's data pages: no cursor over the
    // table yields more records.
    std::uint32_t rowSlots = 0;
    // The definition's record count is not that of the row slots, a page
    // listed for the table is none of its data pages (or a copy of one), or
    // the definition is not the table's.
    bool damaged = false;
    // The table's indexes in the order its definition lists them.
    std::vector<Index> indexes;
    // The table's own properties (Description, ValidationRule, ...).
    std::vector<Property> properties;
    // Empty when the indexes and properties were read whole; else what of
    // them did not hold together and was left out (the records are not
    // touched by it: `damaged` speaks of them).
    std::string designDamage;
};

// Where one column's value lies in a record's bytes.
struct FieldSpan {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    bool null = true;
    // Yes/No columns keep their value in the record's flag bits: true for Yes.
    // Such a field is never null.
    bool flag = false;
};

// One record as the file holds it. A Memo or OLE field holds a long value
// reference (see Reader::longValue).
struct Record {
    std::vector<std::uint8_t> bytes;
    std::vector<FieldSpan> fields;  // one per column of TableInfo::columns
};

// How text is stored: UTF-16 (little endian, possibly compressed), or bytes
// of a code page.
struct TextFormat {
    bool unicode = true;
    std::string codePage;  // iconv name, when not unicode
};

class Cursor {
public:
    virtual ~Cursor() = default;
    // The next record in the order of the table's row slots; false after the
    // last. `record` keeps its buffers between calls.
    virtual bool next(Record& record) = 0;
    // Whether a part of the table could not be read so far (a page listed
    // for it that is no data page of it, a row table or a record that does
    // not hold together): such parts are passed over, their records missing.
    virtual bool damaged() const = 0;
};

class Reader {
public:
    virtual ~Reader() = default;
    // Every object of the catalogue, in the order the file lists them.
    virtual const std::vector<CatalogEntry>& catalog() const = 0;
    virtual TextFormat textFormat() const = 0;
    // The columns of a table (an entry of raw type 1).
    virtual TableInfo table(const CatalogEntry& entry) = 0;
    // A cursor over a table's records. It keeps the file open for itself.
    virtual std::unique_ptr<Cursor> records(const CatalogEntry& entry) = 0;
    // Says that a cursor over the table will be asked for next, so that a
    // reader in another process can make its definition, cursor and first
    // records ready meanwhile. A hint: it changes no answer.
    virtual void openAhead(const CatalogEntry& /*entry*/) {}
    // The whole value of a Memo or OLE field, given the field's bytes (its
    // reference and any bytes stored with it), however many pages it spans.
    virtual std::vector<std::uint8_t> longValue(std::span<const std::uint8_t> field) = 0;
    // The relationships and saved queries of the database, read when first
    // asked for (and kept). Damage of the tables that hold them is in the
    // answer, not thrown; a reader process lost fails with ReadError.
    virtual DatabaseDesign design() = 0;
};


}  // namespace readerlink
