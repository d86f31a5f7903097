// The design of a database through tabulon-export: --sqlite's keys,
// indexes, foreign keys, defaults, NOT NULL, comments, views and table of
// queries, read back by Python's sqlite3 (readback.py design); --ddl
// sqlite's script, run by Python's sqlite3, making the same schema;
// --queries' and --schema's lines. On real files made by Access and on
// files written by mkmdb.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "cli/CommandRun.h"
#include "mkmdb/Database.h"
#include "support/TestSupport.h"

namespace {

using namespace clitest;

std::string text(const QJsonValue& value) {
    if (value.isNull()) return "NULL";
    if (value.isString()) return value.toString().toStdString();
    if (value.isDouble()) return std::to_string(value.toInteger());
    return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
}

QJsonObject tableOf(const QJsonObject& design, const std::string& name) {
    for (const QJsonValue& t : design["tables"].toArray())
        if (t["name"].toString().toStdString() == name) return t.toObject();
    ADD_FAILURE() << "no table " << name;
    return {};
}

// Each column as "NAME TYPE NOTNULL DEFAULT PK".
std::vector<std::string> columnsOf(const QJsonObject& table) {
    std::vector<std::string> out;
    for (const QJsonValue& c : table["columns"].toArray()) {
        const QJsonArray a = c.toArray();
        out.push_back(text(a[0]) + " " + text(a[1]) + " " + text(a[2]) + " " + text(a[3]) + " " + text(a[4]));
    }
    return out;
}

// Each index as "NAME UNIQUE ORIGIN COLUMN:DESC ...", by name.
std::set<std::string> indexesOf(const QJsonObject& table) {
    std::set<std::string> out;
    for (const QJsonValue& i : table["indexes"].toArray()) {
        std::string line = text(i["name"]) + " " + text(i["unique"]) + " " + text(i["origin"]);
        for (const QJsonValue& c : i["columns"].toArray()) line += " " + text(c[0]) + ":" + text(c[1]);
        out.insert(line);
    }
    return out;
}

// Each foreign key as "TABLE [FROM] [TO] ON-UPDATE ON-DELETE".
std::set<std::string> foreignKeysOf(const QJsonObject& table) {
    std::set<std::string> out;
    for (const QJsonValue& k : table["foreign_keys"].toArray()) {
        const QJsonArray a = k.toArray();
        out.insert(text(a[0]) + " " + text(a[1]) + " " + text(a[2]) + " " + text(a[3]) + " " + text(a[4]));
    }
    return out;
}

// The schema without the records: tables, their columns, indexes and
// foreign keys, the views' names and SQL, the queries' table.
std::string schemaOf(QJsonObject design) {
    QJsonArray views;
    for (const QJsonValue& v : design["views"].toArray())
        views.append(QJsonArray{v["name"], v["sql"], v["columns"]});
    design["views"] = views;
    return QJsonDocument(design).toJson(QJsonDocument::Compact).toStdString();
}

class ExportDesignTest : public ::testing::Test {
protected:
    // --sqlite of `database` (with `tables`) into a new file, read back.
    QJsonObject sqlite(const std::string& database, const QStringList& tables = {}, int status = 0) {
        const std::string out = dir.file("out" + std::to_string(++made) + ".db");
        const Outcome run = runExport(QStringList{QStringLiteral("--sqlite"), q(out), q(database)} + tables);
        EXPECT_EQ(run.status, status) << run.err;
        lastErr = run.err;
        return readBackJson({QStringLiteral("design"), q(out)}).toObject();
    }
    // --ddl sqlite's script run into a new database, read back.
    QJsonObject ddl(const std::string& database, const QStringList& tables = {}) {
        const Outcome run = runExport(QStringList{QStringLiteral("--ddl"), QStringLiteral("sqlite"), q(database)} + tables);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string script = dir.file("script" + std::to_string(++made) + ".sql");
        testsupport::writeFile(script, run.out);
        return readBackJson({QStringLiteral("design-script"), q(script)}).toObject();
    }

    testsupport::TempDir dir;
    int made = 0;
    std::string lastErr;
};

TEST_F(ExportDesignTest, KeysIndexesAndRelationshipsOfARealFile) {
    SKIP_WITHOUT_FIXTURES();
    const std::string file = testsupport::fixture("jet3-indexes.mdb");
    const QJsonObject design = sqlite(file);
    EXPECT_EQ(lastErr, "");
    const QJsonObject t1 = tableOf(design, "Table1");
    // The key (the column's pk), the indexes (a relationship's own as plain
    // ones), the two enforced relationships with their cascades.
    EXPECT_EQ(columnsOf(t1)[0].substr(0, 11), "id INTEGER ") << columnsOf(t1)[0];
    EXPECT_EQ(columnsOf(t1)[0].back(), '1');
    std::set<std::string> made;
    for (const std::string& index : indexesOf(t1))
        if (index.find(" c ") != std::string::npos) made.insert(index);
    EXPECT_EQ(made, (std::set<std::string>{"Table1_Table2Table1 0 c otherfk1:0", "Table1_Table3Table1 0 c otherfk2:0",
                                           "Table1_id 0 c id:0"}));
    EXPECT_EQ(foreignKeysOf(t1), (std::set<std::string>{R"(Table2 ["otherfk1"] ["id"] NO ACTION CASCADE)",
                                                        R"(Table3 ["otherfk2"] ["id"] CASCADE NO ACTION)"}));
    // Table2's ".rC", the engine's index of the same column as "id", is not
    // made twice.
    std::set<std::string> t2;
    for (const std::string& index : indexesOf(tableOf(design, "Table2")))
        if (index.find(" c ") != std::string::npos) t2.insert(index);
    EXPECT_EQ(t2, (std::set<std::string>{"Table2_id 0 c id:0"}));
    EXPECT_TRUE(foreignKeysOf(tableOf(design, "Table2")).empty());
    // The script of --ddl makes the same schema.
    EXPECT_EQ(schemaOf(ddl(file)), schemaOf(design));
    // Only Table1 named: its key and indexes, no foreign key to tables not written.
    const QJsonObject alone = sqlite(file, {QStringLiteral("Table1")});
    EXPECT_TRUE(foreignKeysOf(tableOf(alone, "Table1")).empty());
    EXPECT_EQ(indexesOf(tableOf(alone, "Table1")), indexesOf(t1));
    EXPECT_TRUE(alone["queries"].isNull());

    // --schema: the column lines, then the indexes and relationships.
    const Outcome schema = runExport({QStringLiteral("--schema"), q(file), QStringLiteral("Table1")});
    EXPECT_EQ(schema.status, 0) << schema.err;
    EXPECT_EQ(schema.out,
              "Table1\tid\tLong Integer\t4\tNULL\n"
              "Table1\totherfk1\tLong Integer\t4\tNULL\n"
              "Table1\totherfk2\tLong Integer\t4\tNULL\n"
              "Table1\tdata\tText\t50\tNULL\n"
              "Table1\totherfk3\tLong Integer\t4\tNULL\n"
              "Table1\tid\tINDEX\t-\tid\tASC\n"
              "Table1\tPrimaryKey\tINDEX\tPRIMARY UNIQUE REQUIRED\tid\tASC\n"
              "Table1\tTable2Table1\tINDEX\tFOREIGN\totherfk1\tASC\n"
              "Table1\tTable3Table1\tINDEX\tFOREIGN\totherfk2\tASC\n"
              "Table1\tTable3Table1\tRELATIONSHIP\tTable3\tENFORCED CASCADE-UPDATES\totherfk2\tid\n"
              "Table1\tTable2Table1\tRELATIONSHIP\tTable2\tENFORCED CASCADE-DELETES\totherfk1\tid\n");
}

TEST_F(ExportDesignTest, DirectionsAndUniqueIndexesOfRealFiles) {
    SKIP_WITHOUT_FIXTURES();
    const QJsonObject compound = sqlite(testsupport::fixture("compound-index.mdb"));
    EXPECT_EQ(indexesOf(tableOf(compound, "Table1")), (std::set<std::string>{"Table1_CD_AGENTE 0 c CD_AGENTE:1"}));
    const QJsonObject properties = sqlite(testsupport::fixture("index-properties.mdb"));
    struct Case {
        const char* table;
        std::string index;
    } cases[] = {
        {"TableUnique1_temp", "TableUnique1_temp_DataIndex 1 c data:0"},
        {"TableUnique2_temp", "TableUnique2_temp_DataIndex 1 c data1:0 data2:0"},
        {"TableIgnoreNulls2", "TableIgnoreNulls2_DataIndex 0 c data1:0 data2:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QJsonObject table = tableOf(properties, c.table);
        EXPECT_EQ(indexesOf(table).count(c.index), 1u) << testing::PrintToString(indexesOf(table));
        // The text key "row" is a PRIMARY KEY of the table, never Null:
        // Access's key requires its columns.
        EXPECT_EQ(columnsOf(table)[0], "row TEXT 1 NULL 1");
    }
}

TEST_F(ExportDesignTest, SavedQueries) {
    SKIP_WITHOUT_FIXTURES();
    const std::string file = testsupport::fixture("jet3-queries.mdb");
    const Outcome listed = runExport({QStringLiteral("--queries"), q(file)});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // A name and kind line, the SQL, a blank line between two queries.
    std::vector<std::string> heads;
    std::size_t blank = 0;
    std::istringstream lines(listed.out);
    bool head = true;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            ++blank;
            head = true;
        } else if (head) {
            heads.push_back(line);
            head = false;
        }
        EXPECT_EQ(line.find('\r'), std::string::npos);
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"AppendQuery\tappend", "CrosstabQuery\tcrosstab",
                                               "DataDefinitionQuery\tdata-definition", "DeleteQuery\tdelete",
                                               "MakeTableQuery\tmake-table", "PassthroughQuery\tpass-through",
                                               "SelectQuery\tselect", "UnionQuery\tunion", "UpdateQuery\tupdate"}))
        << listed.out;
    EXPECT_EQ(blank, 8u);
    // One named, and one the database does not have.
    const Outcome one = runExport({QStringLiteral("--queries"), q(file), QStringLiteral("selectquery")});
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_TRUE(one.out.starts_with("SelectQuery\tselect\nSELECT ")) << one.out;
    EXPECT_NE(listed.out.find(one.out), std::string::npos);
    const Outcome missing = runExport({QStringLiteral("--queries"), q(file), QStringLiteral("SelectQuery"),
                                       QStringLiteral("なし")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "なし: 項目がこのコレクションにありません。\n");

    // --sqlite: every query in the table of queries with its Access SQL; a
    // view only of a SELECT or UNION query, and then one that runs
    // (readback selected from each).
    const QJsonObject design = sqlite(file);
    const QJsonArray rows = design["queries"].toArray();
    ASSERT_EQ(rows.size(), 9);
    std::set<std::string> views;
    for (const QJsonValue& v : design["views"].toArray()) views.insert(text(v["name"]));
    std::set<std::string> named;
    for (const QJsonValue& row : rows) {
        const QJsonArray r = row.toArray();
        SCOPED_TRACE(text(r[0]));
        const std::string kind = text(r[1]);
        EXPECT_NE(listed.out.find(text(r[0]) + "\t" + kind + "\n" + text(r[2])), std::string::npos) << text(r[2]);
        if (r[3].isNull()) {
            EXPECT_NE(text(r[4]), "NULL");
            EXPECT_FALSE(text(r[4]).empty());
        } else {
            EXPECT_TRUE(kind == "select" || kind == "union") << kind;
            EXPECT_TRUE(r[4].isNull());
            named.insert(text(r[3]));
        }
    }
    EXPECT_EQ(named, views);
    // The script makes the same views and rows.
    EXPECT_EQ(schemaOf(ddl(file)), schemaOf(design));
}

mkmdb::Column with(mkmdb::Column c, const std::function<void(mkmdb::Column&)>& change) {
    change(c);
    return c;
}

TEST_F(ExportDesignTest, ColumnPropertiesOfAnMkmdbFile) {
    using namespace mkmdb;
    const std::string file = dir.file("props.mdb");
    Database db;
    Table items{{u"品目",
                 {Column::autoIncrement(u"番号"),
                  with(Column::text(u"名前", 40),
                       [](Column& c) {
                           c.required = true;
                           c.defaultValue = u"\"なし\"";
                           c.description = u"品目の名前\r\n二行目 */ \"x\" TEXT,";
                       }),
                  with(Column::of(u"数", Kind::Integer),
                       [](Column& c) {
                           c.defaultValue = u"0";
                           c.validationRule = u">=0";
                           c.validationText = u"0 以上";
                       }),
                  with(Column::of(u"登録", Kind::DateTime), [](Column& c) { c.defaultValue = u"Now()"; }),
                  with(Column::of(u"計算", Kind::Double), [](Column& c) { c.defaultValue = u"DLookUp(\"a\",\"b\")"; })}},
               {}};
    items.rows.push_back({std::int64_t{1}, u"りんご", std::int64_t{3}, Date{45000.5}, 1.5});
    db.tables.push_back(items);
    write(file, db);
    const QJsonObject design = sqlite(file);
    EXPECT_EQ(lastErr, "");
    const QJsonObject table = tableOf(design, "品目");
    const std::vector<std::string> columns = columnsOf(table);
    ASSERT_EQ(columns.size(), 5u) << table["sql"].toString().toStdString();
    EXPECT_EQ(columns[1], "名前 TEXT 1 'なし' 0");
    EXPECT_EQ(columns[2], "数 INTEGER 0 0 0");
    EXPECT_NE(columns[3].find(" TEXT 0 "), std::string::npos);
    EXPECT_EQ(columns[3].find(" TEXT 0 NULL "), std::string::npos) << "Now() has a DEFAULT: " << columns[3];
    EXPECT_EQ(columns[4], "計算 REAL 0 NULL 0");
    const std::string sql = table["sql"].toString().toStdString();
    for (const char* part : {"(\n  -- AutoNumber (Access): a number the engine counts up\n  \"番号\" INTEGER,\n",
                             "  -- 品目の名前\n  -- 二行目 */ \"x\" TEXT,\n  \"名前\" TEXT NOT NULL",
                             "-- default (Access): DLookUp(\"a\",\"b\")\n  \"計算\" REAL"})
        EXPECT_NE(sql.find(part), std::string::npos) << part << " in\n" << sql;
    // The check that translates holds (a record against it is refused),
    // else it is a comment.
    const bool checked = sql.find("CHECK (") != std::string::npos;
    EXPECT_TRUE(checked || sql.find("-- validation rule (Access): >=0") != std::string::npos) << sql;
    EXPECT_EQ(schemaOf(ddl(file)), schemaOf(design));
}

// A shop written by mkmdb: customers with an AutoNumber key, orders with a
// key of two columns (one descending), a descending index and an enforced
// relationship that cascades, a saved SELECT query; `broken`, orders that
// repeat a key and refer to no customer, as a damaged file may hold.
std::string writeShop(const std::string& path, bool broken) {
    using namespace mkmdb;
    Database db;
    TableDescription customers{u"客",
                               {Column::autoIncrement(u"番号"),
                                with(Column::text(u"名前", 40), [](Column& c) {
                                    c.required = true;
                                    c.description = u"顧客の名前\n二行目";
                                })}};
    customers.indexes = {Index::primaryKey(u"PrimaryKey", {{u"番号"}})};
    TableDescription orders{u"注文",
                            {Column::of(u"番号", Kind::LongInteger), Column::of(u"行", Kind::Integer),
                             Column::of(u"客", Kind::LongInteger),
                             with(Column::of(u"日付", Kind::DateTime), [](Column& c) { c.defaultValue = u"Date()"; })}};
    Index own = Index::plain(u"客注文", {{u"客"}});
    own.foreignKey = true;
    own.link = IndexLink{u"客", 0, true, true, true};
    orders.indexes = {Index::primaryKey(u"PrimaryKey", {{u"番号"}, {u"行", true}}), Index::plain(u"日付", {{u"日付", true}}),
                      own};
    Table c{customers, {}};
    c.rows.push_back({std::int64_t{1}, u"A"});
    c.rows.push_back({std::int64_t{2}, u"B"});
    Table o{orders, {}};
    o.rows.push_back({std::int64_t{1}, std::int64_t{1}, std::int64_t{1}, Date{45000.0}});
    o.rows.push_back({std::int64_t{1}, std::int64_t{2}, std::int64_t{2}, Date{45001.0}});
    if (broken) {
        o.rows.push_back({std::int64_t{1}, std::int64_t{1}, std::int64_t{2}, Date{45002.0}});   // the key again
        o.rows.push_back({std::int64_t{2}, std::int64_t{1}, std::int64_t{99}, Date{45003.0}});  // no such customer
    }
    db.tables = {c, o};
    db.relationships.push_back({u"客注文", u"注文", u"客", {{u"客", u"番号"}},
                                relflags::CascadeUpdates | relflags::CascadeDeletes});
    db.queries.push_back({u"名前だけ", queryflags::Select,
                          {{0, {}, 0}, {255}, {1, {}, 1}, {5, {}, {}, u"客"}, {6, u"[客].[名前]", 0}}});
    write(path, db);
    return path;
}

TEST_F(ExportDesignTest, AShopWrittenByMkmdb) {
    const std::string file = writeShop(dir.file("shop.mdb"), false);
    const QJsonObject design = sqlite(file);
    EXPECT_EQ(lastErr, "");
    const QJsonObject customers = tableOf(design, "客");
    EXPECT_EQ(columnsOf(customers), (std::vector<std::string>{"番号 INTEGER 0 NULL 1", "名前 TEXT 1 NULL 0"}));
    EXPECT_NE(customers["sql"].toString().toStdString().find("  -- 顧客の名前\n  -- 二行目\n  \"名前\" TEXT NOT NULL"),
              std::string::npos)
        << customers["sql"].toString().toStdString();
    const QJsonObject orders = tableOf(design, "注文");
    const std::vector<std::string> columns = columnsOf(orders);
    ASSERT_EQ(columns.size(), 4u);
    // The key's columns are never Null, as the key requires; a column of
    // an index that does not require it may be.
    EXPECT_EQ(columns[0], "番号 INTEGER 1 NULL 1");
    EXPECT_EQ(columns[1], "行 INTEGER 1 NULL 2");
    EXPECT_EQ(columns[2], "客 INTEGER 0 NULL 0");
    EXPECT_EQ(columns[3].find("日付 TEXT 0 NULL"), std::string::npos) << "Date() has a DEFAULT: " << columns[3];
    EXPECT_EQ(indexesOf(orders), (std::set<std::string>{"sqlite_autoindex_注文_1 1 pk 番号:0 行:1",
                                                        "注文_客注文 0 c 客:0", "注文_日付 0 c 日付:1"}));
    EXPECT_EQ(foreignKeysOf(orders), (std::set<std::string>{R"(客 ["客"] ["番号"] CASCADE CASCADE)"}));
    // The query: a view selected from, and its row.
    ASSERT_EQ(design["views"].toArray().size(), 1);
    const QJsonObject view = design["views"].toArray()[0].toObject();
    EXPECT_EQ(text(view["name"]), "名前だけ");
    EXPECT_EQ(text(view["rows"]), R"([["A"],["B"]])");
    ASSERT_EQ(design["queries"].toArray().size(), 1);
    const QJsonArray query = design["queries"].toArray()[0].toArray();
    EXPECT_EQ(text(query[0]) + " " + text(query[1]) + " " + text(query[3]) + " " + text(query[4]),
              "名前だけ select 名前だけ NULL");
    EXPECT_TRUE(text(query[2]).starts_with("SELECT ")) << text(query[2]);
    // --ddl's script makes the same, run by Python's sqlite3 and by the
    // sqlite3 shell as a person would: sqlite3 new.db < script.
    EXPECT_EQ(schemaOf(ddl(file)), schemaOf(design));
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        ADD_FAILURE() << "no sqlite3 shell (scripts/setup.sh installs it)";
    } else {
        const Outcome script = runExport({QStringLiteral("--ddl"), QStringLiteral("sqlite"), q(file)});
        const std::string made = dir.file("shell.db");
        QProcess sqlite3;
        sqlite3.start(shell, {q(made)});
        ASSERT_TRUE(sqlite3.waitForStarted());
        sqlite3.write(script.out.data(), static_cast<qint64>(script.out.size()));
        sqlite3.closeWriteChannel();
        ASSERT_TRUE(sqlite3.waitForFinished(30000));
        EXPECT_EQ(sqlite3.exitCode(), 0) << sqlite3.readAllStandardError().toStdString();
        EXPECT_EQ(schemaOf(readBackJson({QStringLiteral("design"), q(made)}).toObject()), schemaOf(ddl(file)));
    }
    // --schema's lines for the orders.
    const Outcome schema = runExport({QStringLiteral("--schema"), q(file), QStringLiteral("注文")});
    EXPECT_EQ(schema.status, 0) << schema.err;
    EXPECT_NE(schema.out.find("注文\tPrimaryKey\tINDEX\tPRIMARY UNIQUE REQUIRED\t番号\tASC\t行\tDESC\n"
                              "注文\t日付\tINDEX\t-\t日付\tDESC\n"
                              "注文\t客注文\tINDEX\tFOREIGN\t客\tASC\n"
                              "注文\t客注文\tRELATIONSHIP\t客\tENFORCED CASCADE-UPDATES CASCADE-DELETES\t客\t番号\n"),
              std::string::npos)
        << schema.out;
}

// A query named on the command line is found as the engine finds names:
// spelt so, else without regard to case, beyond ASCII too.
TEST_F(ExportDesignTest, AQueryNamedWithoutRegardToCase) {
    using namespace mkmdb;
    Database db;
    Table t{{u"T", {Column::text(u"a", 20)}}, {}};
    db.tables = {t};
    db.queries.push_back(
        {u"Ωμέγα", queryflags::Select, {{0, {}, 0}, {255}, {1, {}, 1}, {5, {}, {}, u"T"}, {6, u"[a]", 0}}});
    const std::string file = dir.file("greek.mdb");
    write(file, db);
    const Outcome run = runExport({QStringLiteral("--queries"), q(file), QStringLiteral("ΩΜΈΓΑ")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Ωμέγα\tselect");
}

// Access names hold no dot, but a file may: a table named as the queries'
// table is written under a name of its own, whole, beside it.
TEST_F(ExportDesignTest, ATableNamedAsTheQueriesTable) {
    using namespace mkmdb;
    Database db;
    Table named{{u"tabulon.queries", {Column::text(u"name", 20)}}, {}};
    named.rows.push_back({u"a record"});
    db.tables = {named};
    db.queries.push_back({u"all", queryflags::Select,
                          {{0, {}, 0}, {255}, {1, {}, 1}, {5, {}, {}, u"tabulon.queries"}, {6, u"[name]", 0}}});
    const std::string file = dir.file("dotted.mdb");
    write(file, db);
    const std::string out = dir.file("dotted.db");
    const Outcome run = runExport({QStringLiteral("--sqlite"), q(out), q(file)});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonObject records = tableOf(readBackJson({QStringLiteral("sqlite"), q(out)}).toObject(), "tabulon.queries~2");
    EXPECT_EQ(text(records["rows"]), R"([[["text","a record"]]])");
    const QJsonObject design = readBackJson({QStringLiteral("design"), q(out)}).toObject();
    ASSERT_TRUE(design["queries"].isArray());
    EXPECT_EQ(design["queries"].toArray().size(), 1);
    EXPECT_EQ(schemaOf(ddl(file)), schemaOf(design));
}

TEST_F(ExportDesignTest, RecordsThatBreakTheDesignAreReportedAndKept) {
    const std::string file = writeShop(dir.file("broken.mdb"), true);
    const QJsonObject design = sqlite(file, {}, 3);
    EXPECT_NE(lastErr.find("テーブル '注文' の 1 件のレコードが主キー、NOT NULL または CHECK に反するため、"
                           "テーブルをそれらの制約なしで作り、そのレコードを最後に書きました ("),
              std::string::npos)
        << lastErr;
    EXPECT_NE(lastErr.find("テーブル '注文' の 1 件のレコードがリレーションシップ '客注文' の参照先にありません "
                           "(レコードはそのまま書きました)\n"),
              std::string::npos)
        << lastErr;
    const QJsonObject orders = tableOf(design, "注文");
    // Every record; the key gone, the rest of the design kept.
    const QJsonObject read = readBackJson({QStringLiteral("sqlite"), q(dir.file("out1.db"))}).toObject();
    for (const QJsonValue& t : read["tables"].toArray())
        if (text(t["name"]) == "注文") {
            EXPECT_EQ(t["count"].toInt(), 4);
        }
    EXPECT_EQ(columnsOf(orders)[0], "番号 INTEGER 0 NULL 0");
    EXPECT_EQ(foreignKeysOf(orders), (std::set<std::string>{R"(客 ["客"] ["番号"] CASCADE CASCADE)"}));
    EXPECT_EQ(indexesOf(orders), (std::set<std::string>{"注文_客注文 0 c 客:0", "注文_日付 0 c 日付:1"}));
}

// A default of each kind, as a record made of the defaults alone holds it:
// the value in the form the column stores, the date and time of the moment
// for Date(), Now() and Time(); what does not translate, none.
TEST_F(ExportDesignTest, ADefaultOfEachKind) {
    using namespace mkmdb;
    const std::string file = dir.file("defaults.mdb");
    auto withDefault = [](Column c, std::u16string value) {
        c.defaultValue = std::move(value);
        return c;
    };
    Database db;
    db.tables.push_back({{u"既定",
                          {withDefault(Column::of(u"yes", Kind::YesNo), u"Yes"),
                           withDefault(Column::of(u"long", Kind::LongInteger), u"-42"),
                           withDefault(Column::of(u"double", Kind::Double), u"2.5"),
                           withDefault(Column::of(u"money", Kind::Currency), u"1.5"),
                           withDefault(Column::text(u"text", 20), u"\"it's\""),
                           withDefault(Column::of(u"day", Kind::DateTime), u"#2024-01-02#"),
                           withDefault(Column::of(u"date", Kind::DateTime), u"Date()"),
                           withDefault(Column::of(u"now", Kind::DateTime), u"Now()"),
                           withDefault(Column::of(u"time", Kind::DateTime), u"Time()"),
                           withDefault(Column::of(u"other", Kind::LongInteger), u"DCount(\"*\",\"x\")")}},
                         {}});
    write(file, db);
    const std::string out = dir.file("defaults.db");
    const Outcome run = runExport({QStringLiteral("--sqlite"), q(out), q(file)});
    ASSERT_EQ(run.status, 0) << run.err;
    const QJsonArray values = readBackJson({QStringLiteral("defaults"), q(out), QStringLiteral("既定")}).toArray();
    std::map<std::string, std::string> got;
    for (const QJsonValue& v : values)
        got[text(v[0])] = text(v[1]) + " " + (v[2].isDouble() ? QString::number(v[2].toDouble()).toStdString() : text(v[2]));
    EXPECT_EQ(got["yes"], "integer 1");
    EXPECT_EQ(got["long"], "integer -42");
    EXPECT_EQ(got["double"], "real 2.5");
    EXPECT_EQ(got["money"], "text 1.5000");
    EXPECT_EQ(got["text"], "text it's");
    EXPECT_EQ(got["day"], "text 2024-01-02");
    EXPECT_EQ(got["other"], "null NULL");
    // The moment's date, date and time, and time, in the portable texts of
    // a day, a moment and a time on no day.
    const std::string date = got["date"], now = got["now"], time = got["time"];
    EXPECT_TRUE(date.size() == 15 && date.starts_with("text 20") && date[9] == '-') << date;
    EXPECT_TRUE(now.size() == 24 && now.starts_with("text 20") && now[15] == ' ' && now[18] == ':') << now;
    EXPECT_TRUE(time.size() == 13 && time[7] == ':' && time[10] == ':') << time;
}

TEST_F(ExportDesignTest, UsageOfTheNewForms) {
    const std::string file = dir.file("any.mdb");
    mkmdb::write(file, mkmdb::Database{{{{u"t", {mkmdb::Column::of(u"a", mkmdb::Kind::LongInteger)}}, {}}}, {}, {}});
    struct Case {
        QStringList args;
        std::string message;
    } cases[] = {
        {{QStringLiteral("--ddl"), QStringLiteral("mysql"), q(file)}, "--ddl の方言 'mysql' は書けません (sqlite だけです)"},
        {{QStringLiteral("--ddl"), QStringLiteral("sqlite")}, "--ddl sqlite には DATABASE と、必要なら TABLE を指定します"},
        {{QStringLiteral("--ddl")}, "--ddl には値を指定してください"},
        {{QStringLiteral("--ddl=sqlite"), QStringLiteral("--encoding=UTF-16LE"), q(file)}, "--ddl と --encoding はともに指定できません"},
        {{QStringLiteral("--ddl=sqlite"), QStringLiteral("--sqlite=x.db"), q(file)}, "--sqlite と --ddl はともに指定できません"},
        {{QStringLiteral("--queries")}, "--queries には DATABASE と、必要なら QUERY を指定します"},
        {{QStringLiteral("--queries"), QStringLiteral("--schema"), q(file)}, "--queries と --schema はともに指定できません"},
        {{QStringLiteral("--queries"), QStringLiteral("--csv"), q(file)},
         "--csv は TABLE か --all とともに指定します (--queries には使えません)"},
        {{QStringLiteral("--queries"), QStringLiteral("--jsonl"), q(file)}, "--jsonl と --queries はともに指定できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome run = runExport(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "tabulon-export: " + c.message + "\n使用法は tabulon-export --help で表示します\n");
    }
    // A database without queries: an empty listing; its DDL, its table.
    const Outcome none = runExport({QStringLiteral("--queries"), q(file)});
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "");
    const Outcome script = runExport({QStringLiteral("--ddl"), QStringLiteral("sqlite"), q(file)});
    EXPECT_EQ(script.status, 0) << script.err;
    EXPECT_EQ(script.out, "CREATE TABLE \"t\" (\"a\" INTEGER);\n\n");
}

}  // namespace
