#pragma once
// The SQL that makes a database's design in SQLite: for each table its
// CREATE TABLE (columns with their types, NOT NULL, DEFAULT, keys, foreign
// keys, CHECK, descriptions as comments) and the CREATE INDEX statements
// made after its records; a CREATE VIEW for each saved SELECT or UNION
// query that translates; and the table of every saved query with its
// Access SQL. tabulon-export --sqlite runs it around the records (SqliteFile)
// and --ddl sqlite prints it (sqliteDdlScript): the same statements.
//
// What is written, construct by construct:
//
//   Required                    NOT NULL
//   DefaultValue                DEFAULT, when the dialect translates it
//                               (literals, Date(), Now(), Time()); else a
//                               comment "-- default (Access): ..."
//   ValidationRule              CHECK (...) of the column, or of the table
//                               for the table's rule, when it translates;
//                               else a comment "-- validation rule (Access):
//                               ..."; the validation text a comment
//                               "-- validation text: ..." either way
//   Description                 "-- " comment lines before the column (the
//                               table's after the opening parenthesis): each
//                               line of the text its own comment, control
//                               characters as spaces, so that nothing of it
//                               can end the comment
//   AutoNumber                  a comment, but for the key below (SQLite
//                               numbers it itself)
//   primary key                 a one-column ascending AutoNumber key:
//                               "INTEGER PRIMARY KEY" on the column; any
//                               other: PRIMARY KEY (...) after the columns,
//                               in key order, DESC where descending
//   enforced relationship       CONSTRAINT "name" FOREIGN KEY (...) REFERENCES
//                               "table" (...), with ON UPDATE CASCADE, ON
//                               DELETE CASCADE or ON DELETE SET NULL as
//                               flagged, on the referring table; both tables
//                               must be written
//   relationship not enforced   a comment on the referring table
//   unique index, index         CREATE [UNIQUE] INDEX "Table_Index" ON ...,
//                               DESC per column, after the records
//   a relationship's own index  a plain index, unless an index of the table
//                               (its key included) has the same columns
//   SELECT and UNION queries    CREATE VIEW "name" AS the dialect's SELECT
//                               (kept only when SQLite takes it and a SELECT
//                               from it runs: SqliteViews)
//   every saved query           a row of "tabulon.queries" (name, kind,
//                               access_sql, view, reason)
//   not kept                    an index's Ignore Nulls and Required, Allow
//                               Zero Length, Caption, Format, Input Mask
//
// Names are made unique as SQLite tells them apart (ASCII letters without
// regard to case): the tables first, in the list's order, then the views,
// then the indexes. A table without any design beyond its columns gets the
// same CREATE TABLE as a table written without a design.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/Design.h"

namespace output {

// How the Access expressions of a design become SQLite's.
struct SqliteDialect {
    struct Select {
        std::optional<std::string> sql;  // a SQLite SELECT statement
        std::string reason;              // why there is none
    };
    // A default value's SQLite expression, or nothing when it has none.
    std::function<std::optional<std::string>(std::u16string_view access, db::FieldType type)> defaultValue;
    // A validation rule of the table `table` (its Access name) as a SQLite
    // expression, of the column `quotedColumn` (the table's rule: none), or
    // nothing.
    std::function<std::optional<std::string>(std::u16string_view rule, std::optional<std::string_view> quotedColumn,
                                             std::u16string_view table)>
        check;
    // A SELECT or UNION query's SQL as SQLite's.
    std::function<Select(std::u16string_view accessSql)> select;
};

// The design of the tables written: `tables` in the order of the file's
// table list (a table without design has an empty entry), and the
// relationships and queries of the database (none when only some of its
// tables are written).
struct SqliteDesign {
    std::vector<db::TableDesign> tables;
    std::vector<db::RelationDesign> relations;
    std::vector<db::QueryDesign> queries;
    SqliteDialect dialect;
    // When given, where --sqlite takes each table's design instead of
    // `tables`: asked for as the table is made (SqliteSchemaMaker).
    std::function<const db::TableDesign&(std::size_t table)> tableDesign;
};

struct SqliteIndex {
    std::string name;       // in the file
    std::string sql;        // CREATE [UNIQUE] INDEX
    std::string plainSql;   // the same index as a plain one (for records that break a unique one)
    bool unique = false;
    std::vector<std::string> columns;  // quoted, in key order
};

struct SqliteForeignKey {
    std::string name;  // the relationship's
    std::string parent;
    std::vector<std::string> columns;  // of the referring table, in order
    std::vector<std::string> parentColumns;
};

struct SqliteTable {
    std::string name;                  // in the file (UTF-8)
    std::vector<std::string> columns;  // in the file; empty when the table has no design
    std::vector<db::FieldType> types;  // the columns' types
    std::string create;                // CREATE TABLE; empty when the table has no design
    // The same table with its columns, defaults and foreign keys but
    // without PRIMARY KEY, NOT NULL and CHECK, to hold records that break
    // them; `looseName` stands for the table's name.
    std::string looseCreate(const std::string& looseName) const;
    bool constrained = false;  // create has PRIMARY KEY, NOT NULL or CHECK
    std::vector<SqliteIndex> indexes;
    std::vector<SqliteForeignKey> foreignKeys;

    // The parts of the CREATE TABLE statement: its lines (comments and
    // items), and which items are constraints that the loose form leaves.
    struct Item {
        std::vector<std::string> comments;  // each a "-- " line
        std::string text;                   // the column definition or table constraint
        std::string looseText;              // the same for the loose form (empty: left out)
    };
    std::vector<std::string> tableComments;
    std::vector<Item> items;
};

struct SqliteQuery {
    std::string name;       // the query's own (UTF-8)
    std::string kind;       // db::queryKindName
    std::string accessSql;  // line ends LF
    std::optional<std::string> view;  // the view's name in the file, while it is one
    std::string viewSql;              // CREATE VIEW, when the query translates
    std::string reason;               // why it is no view (empty for a view)
};

struct SqliteSchema {
    std::vector<SqliteTable> tables;   // in the order of the list
    std::vector<SqliteQuery> queries;  // in the database's order
};

// The name of the table of saved queries; Access names cannot contain ".".
inline constexpr std::string_view kQueriesTable = "tabulon.queries";

// The table names as the file has them (UTF-8, made unique).
std::vector<std::string> sqliteTableNames(const std::vector<std::string>& names);

// The column's declared type, by its kind (empty for a kind not known).
std::string_view sqliteDeclaredType(db::FieldType type);

// The CREATE TABLE of a table without design (the columns' names as the
// file has them).
std::string plainCreateTable(const std::string& table, const std::vector<std::string>& columns,
                             const std::vector<db::FieldType>& types);

// The schema for the tables `names` (UTF-8, as the database names them)
// with their design, when there is one.
SqliteSchema makeSqliteSchema(const std::vector<std::string>& names, const SqliteDesign* design);

// The same schema made a table at a time, for a file written a table at a
// time: a table's design is taken (`designOf`, by the table's place in
// `names`; by default the design's `tables`) when the table is made, or
// when a table made before it refers to it, so that the design of each
// table can be read just before its records; the names of the indexes and
// views, which every table's names decide, once all are made (finish). The
// designs `designOf` gives must stay where they are until finish.
class SqliteSchemaMaker {
public:
    using DesignOf = std::function<const db::TableDesign&(std::size_t table)>;
    SqliteSchemaMaker(const std::vector<std::string>& names, const SqliteDesign* design, DesignOf designOf = {});
    ~SqliteSchemaMaker();
    SqliteSchemaMaker(const SqliteSchemaMaker&) = delete;
    SqliteSchemaMaker& operator=(const SqliteSchemaMaker&) = delete;

    // The table's name in the file, known from the start.
    const std::string& nameOf(std::size_t t) const { return schema_.tables.at(t).name; }
    // Table t, made when first asked for (its place stays).
    const SqliteTable& table(std::size_t t);
    // Makes the tables not made yet, then the indexes and views.
    SqliteSchema& finish();

private:
    struct Pending;
    void readColumns(std::size_t t);
    void make(std::size_t t);

    const SqliteDesign* design_;
    DesignOf designOf_;
    SqliteSchema schema_;
    std::vector<std::u16string> accessTables_;
    std::vector<std::optional<std::vector<std::u16string>>> accessColumns_;
    std::vector<bool> made_;
    std::vector<Pending> pending_;
};

// The statements of the queries' table: its CREATE TABLE, and an INSERT
// with literal values for each query.
std::string queriesTableCreate();
std::string queryInsert(const SqliteQuery& query);

// `text` as a SQL string literal.
std::string sqlStringLiteral(std::string_view text);

}  // namespace output
