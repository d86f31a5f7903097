#pragma once
// Tables, columns and catalogue entries of a database that mkmdb writes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mkmdb/Value.h"

namespace mkmdb {

enum class Kind {
    YesNo,          // type 0x01
    Byte,           // 0x02
    Integer,        // 0x03
    LongInteger,    // 0x04
    Currency,       // 0x05
    Single,         // 0x06
    Double,         // 0x07
    DateTime,       // 0x08
    Binary,         // 0x09, up to maxLength bytes in the record
    Text,           // 0x0A, up to maxLength characters
    Ole,            // 0x0B, long binary
    Memo,           // 0x0C, long text
    ReplicationId,  // 0x0F, GUID
    Decimal,        // 0x10, precision and scale
};

enum class AutoNumber {
    None,
    Increment,      // Long Integer columns only
    ReplicationId,  // Replication ID columns only
};

struct Column {
    std::u16string name;
    Kind kind = Kind::LongInteger;
    int maxLength = 255;      // Text: characters (1..255); Binary: bytes (1..255)
    int precision = 18;       // Decimal: 1..28
    int scale = 0;            // Decimal: 0..precision
    bool compressed = false;  // Text, Memo: store with the format's Unicode compression where it helps
    bool required = false;    // the column's "Required" property is Yes (in the catalogue's property list)
    // Numbered by the engine: an incrementing Long Integer (flag 0x04), or a
    // Replication ID the engine makes (flag 0x40, DefaultValue "GenGUID()").
    AutoNumber autoNumber = AutoNumber::None;

    // The column's properties in the catalogue's property list of the table;
    // only those set are written.
    std::optional<bool> allowZeroLength{};
    std::optional<std::u16string> defaultValue{};
    std::optional<std::u16string> validationRule{};
    std::optional<std::u16string> validationText{};
    std::optional<std::u16string> description{};
    std::optional<std::u16string> caption{};
    std::optional<std::u16string> format{};
    std::optional<std::u16string> inputMask{};

    static Column text(std::u16string name, int maxLength = 255, bool compressed = false);
    static Column memo(std::u16string name, bool compressed = false);
    static Column decimal(std::u16string name, int precision, int scale);
    static Column of(std::u16string name, Kind kind);
    // An AutoNumber Long Integer: an empty field is given the next number.
    static Column autoIncrement(std::u16string name);
    // A Replication ID the engine makes for each new record.
    static Column autoReplicationId(std::u16string name);
};

// Flag words of the catalogue (MSysObjects.Flags).
namespace flags {
inline constexpr std::uint32_t None = 0;
inline constexpr std::uint32_t Hidden = 0x00000001;
inline constexpr std::uint32_t SystemAlt = 0x00000002;  // the system bit MSysAccessObjects carries
inline constexpr std::uint32_t Linked = 0x40000000;
inline constexpr std::uint32_t System = 0x80000000;
}  // namespace flags

// Object types of the catalogue (MSysObjects.Type).
namespace objtype {
inline constexpr int Table = 1;
inline constexpr int DatabaseProperties = 2;
inline constexpr int Container = 3;
inline constexpr int LinkedOdbc = 4;
inline constexpr int Query = 5;
inline constexpr int Linked = 6;
}  // namespace objtype

// One column of an index, by name, in key order.
struct IndexColumn {
    std::u16string column;
    bool descending = false;
};

// For an index of a relationship (type 2): the other table of the
// relationship and its index there.
struct IndexLink {
    std::u16string table;           // its page is looked up among the tables written (0 when none has the name)
    std::int32_t index = -1;        // the number of the other table's index (-1: none)
    bool otherIsPrimary = true;     // the other table is the relationship's primary (one) side
    bool cascadeUpdates = false;
    bool cascadeDeletes = false;
};

// An index of the table definition: a logical index (its name, number and
// type) and the real index behind it (columns, flags, root page). Each has a
// real index of its own unless `sharesWith` names an earlier index over the
// same columns with the same flags, whose real index it then uses, as the
// product does for a relationship's index over columns already indexed.
struct Index {
    std::u16string name;
    std::vector<IndexColumn> columns;  // 1 to 10
    bool primary = false;              // the primary key (type 1): also unique and required
    bool unique = false;               // flag 0x01
    bool ignoreNulls = false;          // flag 0x02
    bool required = false;             // flag 0x08
    bool foreignKey = false;           // a relationship's own index (type 2)
    std::optional<IndexLink> link{};   // foreign keys: the other side
    std::optional<std::u16string> sharesWith{};  // an earlier index whose real index this one uses

    static Index primaryKey(std::u16string name, std::vector<IndexColumn> columns);
    static Index plain(std::u16string name, std::vector<IndexColumn> columns);
};

// Faults written on purpose, for tests of readers of damaged designs.
struct DesignFaults {
    // Written in place of the first column number of the first index.
    std::optional<std::uint16_t> indexColumnNumber{};
    // Written in place of the number of logical indexes and of real indexes
    // (the entries written stay those of the description).
    std::optional<std::uint32_t> logicalIndexCount{};
    std::optional<std::uint32_t> realIndexCount{};
    // Written in place of the real index number of the last logical index.
    std::optional<std::uint32_t> realIndexNumber{};
    // Written in place of the byte length of the first index's name.
    std::optional<std::uint16_t> indexNameLength{};
    // The property list cut to this many bytes.
    std::optional<std::size_t> propertyListLength{};
};

struct TableDescription {
    std::u16string name;
    std::vector<Column> columns;
    std::uint32_t flags = flags::None;  // written to MSysObjects.Flags as is
    bool systemTable = false;           // marks the table definition as a system table's
    // For tests of damaged files: the records are written, but the table's
    // map of used pages names pages past the end of the file in place of
    // theirs, as in a copy cut short after its catalogue.
    bool pagesOutsideTheFile = false;

    // The table's own properties (the block of the property list that names
    // no column); only those set are written.
    std::optional<std::u16string> description{};
    std::optional<std::u16string> validationRule{};
    std::optional<std::u16string> validationText{};

    std::vector<Index> indexes{};  // at most 255
    DesignFaults faults{};
};

// A catalogue row without a table definition of its own: a linked table
// (type 4 or 6), a container (type 3), a query, ...
struct CatalogEntry {
    std::u16string name;
    int type = objtype::Linked;
    std::uint32_t flags = flags::None;
    std::optional<std::int32_t> id{};        // MSysObjects.Id; chosen by the writer when empty
    std::optional<std::int32_t> parentId{};  // the Tables container (or 0) when empty
    std::optional<std::u16string> database{};     // linked tables: the other file
    std::optional<std::u16string> foreignName{};  // linked tables: the table there
    std::optional<std::u16string> connect{};      // linked ODBC tables: the connection string

    // A table linked from another database file (type 6).
    static CatalogEntry linked(std::u16string name, std::u16string database, std::u16string foreignName,
                               std::uint32_t flagWord = flags::Linked);
    // A table linked through ODBC (type 4).
    static CatalogEntry linkedOdbc(std::u16string name, std::u16string connect, std::u16string foreignName,
                                   std::uint32_t flagWord = flags::Linked);
    static CatalogEntry container(std::u16string name, std::uint32_t flagWord = flags::None);
};

// A relationship between two tables, written as rows of MSysRelationships,
// one for each pair of columns. Names are written as given: nothing checks
// that the tables or columns exist.
namespace relflags {
inline constexpr std::uint32_t Unique = 0x00000001;
inline constexpr std::uint32_t DontEnforce = 0x00000002;
inline constexpr std::uint32_t CascadeUpdates = 0x00000100;
inline constexpr std::uint32_t CascadeDeletes = 0x00001000;
inline constexpr std::uint32_t CascadeSetNull = 0x00002000;
}  // namespace relflags

struct RelationshipColumn {
    std::u16string column;            // szColumn, in the referring table
    std::u16string referencedColumn;  // szReferencedColumn
};

struct Relationship {
    std::u16string name;                      // szRelationship
    std::u16string table;                     // szObject: the table that refers (the many side)
    std::u16string referencedTable;           // szReferencedObject: the table referred to (the one side)
    std::vector<RelationshipColumn> columns;  // in order; ccolumn is their count, icolumn each one's place
    std::uint32_t grbit = 0;                  // relflags
};

// MSysObjects.Flags of the kinds of saved query.
namespace queryflags {
inline constexpr std::uint32_t Select = 0;
inline constexpr std::uint32_t Crosstab = 16;
inline constexpr std::uint32_t Delete = 32;
inline constexpr std::uint32_t Update = 48;
inline constexpr std::uint32_t Append = 64;
inline constexpr std::uint32_t MakeTable = 80;
inline constexpr std::uint32_t DataDefinition = 96;
inline constexpr std::uint32_t PassThrough = 112;
inline constexpr std::uint32_t Union = 128;
}  // namespace queryflags

// One row of MSysQueries, written as given; an empty optional is an empty field.
struct QueryRow {
    int attribute = 0;                         // Byte
    std::optional<std::u16string> expression{};  // Memo
    std::optional<std::int64_t> flag{};         // Integer
    std::optional<std::u16string> name1{};
    std::optional<std::u16string> name2{};
    std::optional<Bytes> lvExtra{};             // OLE
    std::optional<Bytes> order{};               // Binary, up to 255 bytes
};

// A saved query: a catalogue entry of type 5 and its rows of MSysQueries,
// whose ObjectId is the entry's Id.
struct Query {
    std::u16string name;
    std::uint32_t flags = queryflags::Select;  // MSysObjects.Flags
    std::vector<QueryRow> rows;
    std::optional<std::int32_t> id{};          // MSysObjects.Id; chosen by the writer when empty
};

}  // namespace mkmdb
