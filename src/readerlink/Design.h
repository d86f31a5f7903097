#pragma once
// The design of a database as its file keeps it, carried as plain data like
// everything else the reader hands out: each table's indexes and the
// properties of the table and of its columns (with its columns, TableInfo),
// and, for the whole database, its relationships and its saved queries'
// rows. Every count, column number and length in them was checked against
// the file before it was used; what does not hold together is damage.

#include <cstdint>
#include <string>
#include <vector>

#include "columnkind/ColumnKind.h"

namespace readerlink {

// One column of an index, by its place in TableInfo::columns.
struct IndexColumn {
    std::uint16_t column = 0;
    bool descending = false;
};

// One index of a table, as the table's definition names it (a logical
// index, with the flags of the index it shares its keys with).
struct Index {
    std::u16string name;
    std::vector<IndexColumn> columns;  // in key order, at least one
    bool primary = false;      // the table's primary key
    bool unique = false;
    bool ignoreNulls = false;  // records whose key is all Null are not in it
    bool required = false;     // a key column may not be Null
    // Made by the engine for a relationship (the definition's index type
    // 2): no index the user made. The referring table has one named after
    // the relationship, over its referring columns; Access 97 also gives
    // the table referred to one (named like ".rC") that shares the keys
    // and flags of its primary key.
    bool foreign = false;
};

// One property of a property list (the catalogue's LvProp): its name, the
// kind of its value and the value. A value of a text kind (Text, Memo) is
// in `text`, decoded from the file's text form; any other is in `bytes`,
// as the list holds them (little-endian numbers, a Yes/No as one byte).
struct Property {
    std::u16string name;
    columnkind::ColumnKind kind = columnkind::ColumnKind::Unknown;
    std::u16string text;
    std::vector<std::uint8_t> bytes;
};

// A relationship (a row of MSysRelationships for each pair of columns,
// gathered by the relationship's name in column order).
struct Relationship {
    std::u16string name;
    std::u16string table;             // szObject: the referring (foreign) table
    std::u16string referencedTable;   // szReferencedObject: the table referred to
    struct Columns {
        std::u16string column;            // szColumn, of `table`
        std::u16string referencedColumn;  // szReferencedColumn, of `referencedTable`
    };
    std::vector<Columns> columns;  // in icolumn order
    std::uint32_t flags = 0;       // grbit: DAO's relation attributes
};

// One row of MSysQueries. A field that is Null is empty (flagNull says so
// for Flag, which may be 0).
struct QueryRow {
    std::uint8_t attribute = 0;
    std::int16_t flag = 0;
    bool flagNull = true;
    std::u16string name1;
    std::u16string name2;
    std::u16string expression;
    std::vector<std::uint8_t> order;
};

// A saved query: its catalogue entry (type 5) and its rows of MSysQueries
// in the order the table holds them.
struct SavedQuery {
    std::u16string name;
    std::int32_t objectId = 0;  // MSysObjects.Id, as MSysQueries.ObjectId names it
    std::uint32_t flags = 0;    // the catalogue's flag word
    std::vector<QueryRow> rows;
};

// The design of the whole database.
struct DatabaseDesign {
    std::vector<Relationship> relationships;  // in the order MSysRelationships first names them
    std::vector<SavedQuery> queries;          // in catalogue order
    // A part of MSysRelationships or MSysQueries could not be read, or a
    // row named what is not there: what was read is given, and this says
    // what was left out.
    bool damaged = false;
    std::string damage;
};

}  // namespace readerlink
