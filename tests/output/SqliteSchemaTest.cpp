// The design's DDL for SQLite (output/tables/SqliteSchema.h), from designs
// made by hand, run by SQLite itself and read back through its pragmas:
// keys, NOT NULL, defaults, checks, comments that nothing breaks out of,
// foreign keys, indexes with their directions and names, views and the
// table of queries; and the file written with a design whose records break
// it, every record kept.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "output/tables/SqliteDesignSteps.h"
#include "output/tables/SqliteSchema.h"
#include "output/tables/TablesFile.h"
#include "support/TestSupport.h"

namespace {

using columnkind::ColumnKind;
using platform::Variant;
using Rows = std::vector<std::vector<std::string>>;

// A database of SQLite's own, the test's reader.
class Db {
public:
    explicit Db(const std::string& path = ":memory:") { sqlite3_open(path.c_str(), &db_); }
    ~Db() { sqlite3_close(db_); }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    // Runs the statements; SQLite's message, empty when they ran.
    std::string run(const std::string& sql) {
        char* message = nullptr;
        const int result = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        std::string text = result == SQLITE_OK ? "" : message != nullptr ? message : "failed";
        sqlite3_free(message);
        return text;
    }
    // The rows of a query, each value as its text ("NULL" for a NULL).
    Rows rows(const std::string& sql) {
        Rows out;
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW) {
            out.emplace_back();
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                const unsigned char* text = sqlite3_column_text(statement, c);
                out.back().push_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
            }
        }
        sqlite3_finalize(statement);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// A dialect that knows a few texts, as the tests need them.
output::SqliteDialect testDialect() {
    output::SqliteDialect dialect;
    dialect.defaultValue = [](std::u16string_view access, db::FieldType) -> std::optional<std::string> {
        if (access == u"0") return "0";
        if (access == u"\"n/a\"") return "'n/a'";
        if (access == u"Date()") return "date('now', 'localtime')";
        return std::nullopt;
    };
    dialect.check = [](std::u16string_view rule, std::optional<std::string_view> column,
                       std::u16string_view table) -> std::optional<std::string> {
        if (rule == u">=0" && column) return std::string(*column) + " >= 0";
        // A table's rule, told its table's name.
        if (rule == u"[Low]<=[High]" && !column && table == u"Parent") return "\"Low\" <= \"High\"";
        return std::nullopt;
    };
    dialect.select = [](std::u16string_view sql) -> output::SqliteDialect::Select {
        if (sql == u"SELECT * FROM Parent;") return {"SELECT * FROM \"Parent\"", ""};
        if (sql == u"SELECT * FROM Gone;") return {"SELECT * FROM \"Gone\"", ""};
        if (sql == u"SELECT * FROM [All parents];") return {"SELECT * FROM \"All parents\"", ""};
        return {std::nullopt, "not translated here"};
    };
    return dialect;
}

db::ColumnDesign column(std::u16string name, ColumnKind type) {
    db::ColumnDesign c;
    c.name = std::move(name);
    c.type = type;
    return c;
}

db::IndexDesign index(std::u16string name, std::vector<db::IndexColumnDesign> columns) {
    db::IndexDesign i;
    i.name = std::move(name);
    i.columns = std::move(columns);
    return i;
}

// Parent (ID AutoNumber key, Code unique, Low/High with a table rule) and
// Child (a key of two columns, one descending, a reference to Parent).
output::SqliteDesign sampleDesign() {
    output::SqliteDesign design;
    design.dialect = testDialect();
    db::TableDesign parent;
    parent.name = u"Parent";
    parent.description = u"Parents\r\nsecond line */ \"x\" TEXT,";
    parent.columns = {column(u"ID", ColumnKind::Long), column(u"Code", ColumnKind::Text),
                      column(u"Low", ColumnKind::Integer), column(u"High", ColumnKind::Integer)};
    parent.columns[0].autoNumber = db::AutoNumber::Increment;
    parent.columns[1].required = true;
    parent.columns[1].defaultValue = u"\"n/a\"";
    parent.columns[1].description = u"the code\nevil\" INTEGER, \"more";
    parent.columns[2].defaultValue = u"0";
    parent.columns[2].validationRule = u">=0";
    parent.columns[2].validationText = u"not negative";
    parent.columns[3].defaultValue = u"DLookUp(\"x\",\"y\")";
    parent.columns[3].validationRule = u"Between 1 And 9";
    parent.columns[3].validationText = u"one to nine";
    parent.validationRule = u"[Low]<=[High]";
    db::IndexDesign key = index(u"PrimaryKey", {{u"ID", false}});
    key.primary = key.unique = true;
    db::IndexDesign code = index(u"Code", {{u"Code", false}});
    code.unique = true;
    parent.indexes = {key, code, index(u"Range", {{u"Low", false}, {u"High", true}})};

    db::TableDesign child;
    child.name = u"Child";
    child.columns = {column(u"ParentID", ColumnKind::Long), column(u"Line", ColumnKind::Integer),
                     column(u"Note", ColumnKind::Memo), column(u"Day", ColumnKind::DateTime)};
    child.columns[3].defaultValue = u"Date()";
    db::IndexDesign childKey = index(u"PrimaryKey", {{u"ParentID", false}, {u"Line", true}});
    childKey.primary = childKey.unique = true;
    db::IndexDesign own = index(u"ParentChild", {{u"ParentID", false}});
    own.foreign = true;
    db::IndexDesign covered = index(u"ParentChild2", {{u"Line", false}, {u"ParentID", false}});
    covered.foreign = true;
    child.indexes = {childKey, own, index(u"ByLine", {{u"Line", false}, {u"ParentID", false}}), covered};
    design.tables = {parent, child};

    db::RelationDesign cascade;
    cascade.name = u"ParentChild";
    cascade.table = u"Parent";
    cascade.foreignTable = u"Child";
    cascade.columns = {{u"ID", u"ParentID"}};
    cascade.enforced = cascade.cascadeUpdates = cascade.cascadeDeletes = true;
    db::RelationDesign loose = cascade;
    loose.name = u"Loose";
    loose.enforced = false;
    loose.columns = {{u"Low", u"Line"}};
    design.relations = {cascade, loose};
    return design;
}

TEST(SqliteSchema, ATableWithoutDesignIsMadeAsWithout) {
    output::SqliteDesign design;
    db::TableDesign plain;
    plain.name = u"t";
    plain.columns = {column(u"a", ColumnKind::Long), column(u"B", ColumnKind::Text), column(u"b", ColumnKind::Unknown)};
    design.tables = {plain};
    const output::SqliteSchema schema = output::makeSqliteSchema({"t"}, &design);
    ASSERT_EQ(schema.tables.size(), 1u);
    EXPECT_EQ(schema.tables[0].create,
              output::plainCreateTable("t", {"a", "B", "b~2"}, {ColumnKind::Long, ColumnKind::Text, ColumnKind::Unknown}));
    EXPECT_EQ(schema.tables[0].create, "CREATE TABLE \"t\" (\"a\" INTEGER, \"B\" TEXT, \"b~2\")");
    EXPECT_FALSE(schema.tables[0].constrained);
    EXPECT_TRUE(schema.tables[0].indexes.empty());
}

TEST(SqliteSchema, TheTablesColumnsAndKeysAsSqliteReadsThem) {
    const output::SqliteDesign design = sampleDesign();
    const output::SqliteSchema schema = output::makeSqliteSchema({"Parent", "Child"}, &design);
    Db db;
    for (const output::SqliteTable& table : schema.tables) ASSERT_EQ(db.run(table.create), "") << table.create;
    // cid, name, type, notnull, dflt_value, pk: the description's lines did
    // not add a column.
    EXPECT_EQ(db.rows("PRAGMA table_info(\"Parent\")"),
              (Rows{{"0", "ID", "INTEGER", "0", "NULL", "1"},
                    {"1", "Code", "TEXT", "1", "'n/a'", "0"},
                    {"2", "Low", "INTEGER", "0", "0", "0"},
                    {"3", "High", "INTEGER", "0", "NULL", "0"}}));
    EXPECT_EQ(db.rows("PRAGMA table_info(\"Child\")"),
              (Rows{{"0", "ParentID", "INTEGER", "0", "NULL", "1"},
                    {"1", "Line", "INTEGER", "0", "NULL", "2"},
                    {"2", "Note", "TEXT", "0", "NULL", "0"},
                    {"3", "Day", "TEXT", "0", "date('now', 'localtime')", "0"}}));
    // The AutoNumber key is the rowid: a record without one is numbered.
    EXPECT_EQ(db.run("INSERT INTO \"Parent\" (\"Code\", \"Low\", \"High\") VALUES ('a', 1, 2)"), "");
    EXPECT_EQ(db.rows("SELECT rowid = \"ID\" FROM \"Parent\""), (Rows{{"1"}}));
    // The checks that translate hold; those that do not are comments.
    EXPECT_NE(db.run("INSERT INTO \"Parent\" (\"Code\", \"Low\", \"High\") VALUES ('b', -1, 2)"), "");
    EXPECT_NE(db.run("INSERT INTO \"Parent\" (\"Code\", \"Low\", \"High\") VALUES ('b', 3, 2)"), "");
    EXPECT_NE(db.run("INSERT INTO \"Parent\" (\"Code\", \"Low\", \"High\") VALUES (NULL, 1, 2)"), "");
    EXPECT_EQ(db.run("INSERT INTO \"Parent\" (\"Code\", \"Low\", \"High\") VALUES ('b', 1, 20)"), "");
    const std::string& sql = schema.tables[0].create;
    for (const char* comment : {"\n  -- Parents\n  -- second line */ \"x\" TEXT,\n",
                                "\n  -- the code\n  -- evil\" INTEGER, \"more\n  \"Code\" TEXT NOT NULL DEFAULT 'n/a',",
                                "\n  -- validation text: not negative\n  \"Low\" INTEGER CHECK (\"Low\" >= 0) DEFAULT 0,",
                                "\n  -- default (Access): DLookUp(\"x\",\"y\")\n",
                                "\n  -- validation rule (Access): Between 1 And 9\n  -- validation text: one to nine\n"})
        EXPECT_NE(sql.find(comment), std::string::npos) << comment << " in\n" << sql;
    // SQLite keeps the statement with its comments.
    EXPECT_EQ(db.rows("SELECT sql FROM sqlite_master WHERE name = 'Parent'"), (Rows{{sql}}));
}

TEST(SqliteSchema, ForeignKeysOfEnforcedRelationshipsOnly) {
    const output::SqliteDesign design = sampleDesign();
    const output::SqliteSchema schema = output::makeSqliteSchema({"Parent", "Child"}, &design);
    Db db;
    for (const output::SqliteTable& table : schema.tables) ASSERT_EQ(db.run(table.create), "");
    // id, seq, table, from, to, on_update, on_delete, match
    EXPECT_EQ(db.rows("PRAGMA foreign_key_list(\"Child\")"),
              (Rows{{"0", "0", "Parent", "ParentID", "ID", "CASCADE", "CASCADE", "NONE"}}));
    EXPECT_NE(schema.tables[1].create.find("-- relationship \"Loose\" (not enforced): (\"Line\") -> \"Parent\" (\"Low\")"),
              std::string::npos)
        << schema.tables[1].create;
    struct Case {
        bool updates, deletes, setNull;
        Rows expected;
    } cases[] = {
        {false, false, false, {{"NO ACTION", "NO ACTION"}}},
        {true, false, true, {{"CASCADE", "SET NULL"}}},
        {false, true, false, {{"NO ACTION", "CASCADE"}}},
    };
    for (const Case& c : cases) {
        output::SqliteDesign changed = sampleDesign();
        changed.relations[0].cascadeUpdates = c.updates;
        changed.relations[0].cascadeDeletes = c.deletes;
        changed.relations[0].cascadeSetNull = c.setNull;
        Db other;
        for (const output::SqliteTable& table : output::makeSqliteSchema({"Parent", "Child"}, &changed).tables)
            ASSERT_EQ(other.run(table.create), "");
        EXPECT_EQ(other.rows("SELECT on_update, on_delete FROM pragma_foreign_key_list('Child')"), c.expected);
    }
    // A relationship to a table not written is left out.
    output::SqliteDesign alone = sampleDesign();
    alone.tables.erase(alone.tables.begin());
    const output::SqliteSchema childOnly = output::makeSqliteSchema({"Child"}, &alone);
    EXPECT_TRUE(childOnly.tables[0].foreignKeys.empty());
    EXPECT_EQ(childOnly.tables[0].create.find("REFERENCES"), std::string::npos);
}

TEST(SqliteSchema, IndexesWithTheirDirectionsUnderNamesOfTheirOwn) {
    output::SqliteDesign design = sampleDesign();
    // A table whose name and an index's make a name another index has.
    db::TableDesign clash;
    clash.name = u"Parent_code";
    clash.columns = {column(u"x", ColumnKind::Long)};
    design.tables.push_back(clash);
    const output::SqliteSchema schema = output::makeSqliteSchema({"Parent", "Child", "Parent_code"}, &design);
    Db db;
    for (const output::SqliteTable& table : schema.tables) {
        ASSERT_EQ(db.run(table.create), "");
        for (const output::SqliteIndex& index : table.indexes) ASSERT_EQ(db.run(index.sql), "") << index.sql;
    }
    // name, unique (the keys' own indexes are SQLite's)
    EXPECT_EQ(db.rows("SELECT name, \"unique\" FROM pragma_index_list('Parent') WHERE origin = 'c' ORDER BY name"),
              (Rows{{"Parent_Code~2", "1"}, {"Parent_Range", "0"}}));
    // The relationship's own index is made unless another has its columns.
    EXPECT_EQ(db.rows("SELECT name, \"unique\" FROM pragma_index_list('Child') WHERE origin = 'c' ORDER BY name"),
              (Rows{{"Child_ByLine", "0"}, {"Child_ParentChild", "0"}}));
    EXPECT_EQ(db.rows("SELECT name, \"desc\" FROM pragma_index_xinfo('Parent_Range') WHERE key = 1"),
              (Rows{{"Low", "0"}, {"High", "1"}}));
    // The key in key order, the descending part so.
    EXPECT_EQ(db.rows("SELECT x.name, x.\"desc\" FROM pragma_index_list('Child') AS l, pragma_index_xinfo(l.name) AS x "
                      "WHERE l.origin = 'pk' AND x.key = 1"),
              (Rows{{"ParentID", "0"}, {"Line", "1"}}));
}

TEST(SqliteSchema, ViewsAndTheTableOfQueries) {
    output::SqliteDesign design = sampleDesign();
    auto query = [](std::u16string name, db::QueryKind kind, std::u16string sql) {
        db::QueryDesign q;
        q.name = std::move(name);
        q.kind = kind;
        q.sql = std::move(sql);
        return q;
    };
    design.queries = {query(u"Uses a view", db::QueryKind::Select, u"SELECT * FROM [All parents];"),
                      query(u"All parents", db::QueryKind::Select, u"SELECT * FROM Parent;"),
                      query(u"Missing", db::QueryKind::Select, u"SELECT * FROM Gone;"),
                      query(u"Odd", db::QueryKind::Union, u"SELECT a FROM x\r\nUNION SELECT 'it''s' FROM y;"),
                      query(u"parent", db::QueryKind::Select, u"SELECT * FROM Parent;"),
                      query(u"Add", db::QueryKind::Append, u"INSERT INTO Parent SELECT * FROM Parent;")};
    const std::string script = output::sqliteDdlScript({"Parent", "Child"}, design);
    Db db;
    ASSERT_EQ(db.run(script), "") << script;
    // The view that another names is made after it; one of a table's name
    // gets a name of its own; the others are no views, for their reasons.
    EXPECT_EQ(db.rows("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid"),
              (Rows{{"All parents"}, {"parent~2"}, {"Uses a view"}}));
    EXPECT_EQ(db.rows("SELECT * FROM \"Uses a view\""), Rows{});
    EXPECT_EQ(db.rows("SELECT name, kind, access_sql, view, reason FROM \"tabulon.queries\" ORDER BY rowid"),
              (Rows{{"Uses a view", "select", "SELECT * FROM [All parents];", "Uses a view", "NULL"},
                    {"All parents", "select", "SELECT * FROM Parent;", "All parents", "NULL"},
                    {"Missing", "select", "SELECT * FROM Gone;", "NULL", "SQLite: no such table: main.Gone"},
                    {"Odd", "union", "SELECT a FROM x\nUNION SELECT 'it''s' FROM y;", "NULL", "not translated here"},
                    {"parent", "select", "SELECT * FROM Parent;", "parent~2", "NULL"},
                    {"Add", "append", "INSERT INTO Parent SELECT * FROM Parent;", "NULL",
                     "an action query changes records"}}));
    // The script's tables and indexes are those of the schema.
    EXPECT_EQ(db.rows("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"), (Rows{{"4"}}));
}

// One table of the sample design fed as loadTable feeds it.
void feed(db::TableSink& sink, const std::vector<std::vector<Variant>>& records,
          const std::vector<std::string>& names, const std::vector<ColumnKind>& types) {
    sink.setColumnCount(static_cast<int>(names.size()));
    for (std::size_t c = 0; c < names.size(); ++c) {
        sink.setHeader(static_cast<int>(c), names[c]);
        sink.setFieldType(static_cast<int>(c), types[c]);
    }
    sink.setRecordCount(static_cast<long long>(records.size()));
    int row = 0;
    for (const std::vector<Variant>& record : records) {
        ++row;
        for (std::size_t c = 0; c < record.size(); ++c) sink.setValue(static_cast<int>(c), row, record[c]);
        sink.recordDone(row);
    }
    sink.finish();
}

TEST(SqliteSchema, RecordsThatBreakTheDesignAreKept) {
    testsupport::TempDir dir;
    const std::string path = dir.file("out.db");
    std::ofstream(path).close();
    const output::SqliteDesign design = sampleDesign();
    const auto file = output::makeSqliteFile(path, {"Parent", "Child"}, 0, &design);
    const auto i4 = [](int n) { return Variant::fromI4(n); };
    const auto s = [](const char16_t* text) { return Variant::fromString(text); };
    const Variant null = Variant::null();
    // Parent: key 2 twice, a Null Code, a code twice, a range upside down.
    feed(*file->table(0),
         {{i4(1), s(u"a"), i4(1), i4(2)}, {i4(2), s(u"b"), i4(1), i4(2)}, {i4(2), s(u"c"), i4(1), i4(2)},
          {i4(3), null, i4(1), i4(2)}, {i4(4), s(u"a"), i4(5), i4(2)}, {i4(5), s(u"e"), i4(1), i4(2)}},
         {"ID", "Code", "Low", "High"}, {ColumnKind::Long, ColumnKind::Text, ColumnKind::Integer, ColumnKind::Integer});
    // Child: two records refer to no parent.
    feed(*file->table(1), {{i4(1), i4(1), null, null}, {i4(7), i4(1), null, null}, {i4(8), i4(2), null, null}},
         {"ParentID", "Line", "Note", "Day"},
         {ColumnKind::Long, ColumnKind::Integer, ColumnKind::Memo, ColumnKind::DateTime});
    file->finish();
    const std::vector<output::DesignProblem> problems = file->designProblems();
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].kind, output::DesignProblem::Kind::BrokenConstraints);
    EXPECT_EQ(problems[0].table, "Parent");
    EXPECT_EQ(problems[0].records, 3);
    EXPECT_EQ(problems[1].kind, output::DesignProblem::Kind::BrokenUniqueIndex);
    EXPECT_EQ(problems[1].what, "Parent_Code");
    EXPECT_EQ(problems[2].kind, output::DesignProblem::Kind::BrokenReferences);
    EXPECT_EQ(problems[2].table, "Child");
    EXPECT_EQ(problems[2].what, "ParentChild");
    EXPECT_EQ(problems[2].records, 2);

    Db db(path);
    // Every record, those that break the key after the others; the table
    // keeps its columns, defaults and foreign key, not its key.
    EXPECT_EQ(db.rows("SELECT ID, Code FROM Parent ORDER BY rowid"),
              (Rows{{"1", "a"}, {"2", "b"}, {"5", "e"}, {"2", "c"}, {"3", "NULL"}, {"4", "a"}}));
    EXPECT_EQ(db.rows("SELECT name, \"notnull\", dflt_value, pk FROM pragma_table_info('Parent') WHERE name = 'Code'"),
              (Rows{{"Code", "0", "'n/a'", "0"}}));
    EXPECT_EQ(db.rows("SELECT \"unique\" FROM pragma_index_list('Parent') WHERE name = 'Parent_Code'"), (Rows{{"0"}}));
    EXPECT_EQ(db.rows("SELECT count(*) FROM Child"), (Rows{{"3"}}));
    EXPECT_EQ(db.rows("SELECT \"table\", on_delete FROM pragma_foreign_key_list('Child')"), (Rows{{"Parent", "CASCADE"}}));
}

}  // namespace

namespace {

// A translation that SQLite does not take: the table is made with its
// columns alone, said so, in the file and in the script alike.
TEST(SqliteSchema, ADesignThatSqliteRefusesLeavesTheColumns) {
    output::SqliteDesign design;
    design.dialect.check = [](std::u16string_view, std::optional<std::string_view>,
                              std::u16string_view) -> std::optional<std::string> {
        return "no such function here((";
    };
    db::TableDesign t;
    t.name = u"t";
    t.columns = {column(u"a", ColumnKind::Long)};
    t.columns[0].validationRule = u">0";
    design.tables = {t};
    testsupport::TempDir dir;
    const std::string path = dir.file("out.db");
    std::ofstream(path).close();
    const auto file = output::makeSqliteFile(path, {"t"}, 0, &design);
    feed(*file->table(0), {{Variant::fromI4(-1)}}, {"a"}, {ColumnKind::Long});
    file->finish();
    const std::vector<output::DesignProblem> problems = file->designProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].kind, output::DesignProblem::Kind::RefusedDesign);
    EXPECT_NE(problems[0].detail.find("syntax error"), std::string::npos) << problems[0].detail;
    Db db(path);
    EXPECT_EQ(db.rows("SELECT sql FROM sqlite_master"), (Rows{{"CREATE TABLE \"t\" (\"a\" INTEGER)"}}));
    EXPECT_EQ(db.rows("SELECT a FROM t"), (Rows{{"-1"}}));
    const std::string script = output::sqliteDdlScript({"t"}, design);
    EXPECT_TRUE(script.starts_with("-- SQLite refused the design of \"t\": ")) << script;
    EXPECT_TRUE(script.ends_with("\nCREATE TABLE \"t\" (\"a\" INTEGER);\n\n")) << script;
}

}  // namespace
