#pragma once
// The design of a database as the engine's objects give it: each table's
// columns with their properties, its indexes, the relationships between the
// tables and the saved queries with their SQL in Access's dialect. Read
// through the same late-bound calls as everything else (DAO's TableDef,
// Field, Index, Relation and QueryDef members), and handed to the outputs
// that keep the design (SQLite, the schema listing, the DDL).
//
// Texts are UTF-16, as the engine gives them; each output converts them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/FieldType.h"
#include "platform/automation/Variant.h"

namespace db {

enum class AutoNumber {
    None,
    Increment,      // a Long Integer the engine counts up
    ReplicationId,  // a Replication ID the engine makes (GenGUID())
};

struct ColumnDesign {
    std::u16string name;
    FieldType type = FieldType::Unknown;
    std::int64_t size = 0;  // as FieldDefinition::size
    int precision = 0;      // Decimal only
    int scale = 0;          // Decimal only
    bool required = false;
    bool allowZeroLength = true;
    AutoNumber autoNumber = AutoNumber::None;
    // The properties a column has only when they were set; each as Access
    // keeps its text (a default value and a validation rule are
    // expressions of Access's dialect: "0", "\"abc\"", "Date()", ">=0").
    std::optional<std::u16string> defaultValue;
    std::optional<std::u16string> validationRule;
    std::optional<std::u16string> validationText;
    std::optional<std::u16string> description;
    std::optional<std::u16string> caption;
    std::optional<std::u16string> format;
    std::optional<std::u16string> inputMask;
};

struct IndexColumnDesign {
    std::u16string name;  // the column's name
    bool descending = false;
};

struct IndexDesign {
    std::u16string name;
    std::vector<IndexColumnDesign> columns;  // in key order
    bool primary = false;
    bool unique = false;
    bool ignoreNulls = false;
    bool required = false;
    bool foreign = false;  // the engine's own index of a relationship
};

struct TableDesign {
    std::u16string name;
    std::vector<ColumnDesign> columns;  // in column order
    std::vector<IndexDesign> indexes;   // in the order the table lists them
    std::optional<std::u16string> description;
    std::optional<std::u16string> validationRule;
    std::optional<std::u16string> validationText;
    // Empty when the table's indexes and properties were read whole; else
    // what of them the reader found damaged and left out.
    std::string damage;
};

// A relationship, as DAO's Relation has it: `table` is the table referred
// to (its key), `foreignTable` the one whose columns refer to it.
struct RelationDesign {
    std::u16string name;
    std::u16string table;
    std::u16string foreignTable;
    struct Columns {
        std::u16string name;         // of `table`
        std::u16string foreignName;  // of `foreignTable`
    };
    std::vector<Columns> columns;  // in order
    bool enforced = false;         // referential integrity is enforced
    bool unique = false;           // one to one
    bool cascadeUpdates = false;
    bool cascadeDeletes = false;
    bool cascadeSetNull = false;   // on delete, the referring columns become Null
    std::int32_t attributes = 0;   // DAO's Relation.Attributes, as the file keeps it
};

enum class QueryKind {
    Select,
    Union,
    Crosstab,
    PassThrough,
    DataDefinition,
    Append,
    Update,
    Delete,
    MakeTable,
};

struct QueryParameter {
    std::u16string name;
    FieldType type = FieldType::Unknown;
};

struct QueryDesign {
    std::u16string name;
    QueryKind kind = QueryKind::Select;
    std::vector<QueryParameter> parameters;
    std::u16string sql;  // the whole statement in Access's dialect, as QueryDef.SQL gives it
    // Empty when the engine understood every row of the query; else what it
    // did not (the statement then says only what the rows did).
    std::string damage;
};

// The design of one table definition (a TableDef object of the engine), its
// columns' definitions included.
TableDesign readTableDesign(const platform::Variant& tableDef);
// The relationships of an open database (a Database object), in the order
// the engine's Relations collection gives them.
std::vector<RelationDesign> readRelations(const platform::Variant& database);
// The saved queries of an open database (its QueryDefs), in the engine's
// order; the engine's own hidden queries (names starting with "~") left out.
std::vector<QueryDesign> readQueries(const platform::Variant& database);

// Empty when the database's relationships and saved queries were read
// whole; else what of them the reader found damaged and left out.
std::string readDesignDamage(const platform::Variant& database);

// The name Access gives a query's kind ("select", "union", ...: the words
// of --queries' listing).
const char* queryKindName(QueryKind kind);

}  // namespace db
