// The files of several tables (SQLite databases, Excel workbooks) fed as
// loadTable feeds them: the record count checked against the records
// written, and the limits of a sheet refused with a message that names what
// does not fit. (What the files hold is read back by Python in tests/cli.)

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "output/tables/SqliteInserts.h"
#include "output/tables/TablesFile.h"
#include "output/tables/WorkbookCheck.h"
#include "platform/errors/Exception.h"
#include "support/TestSupport.h"

namespace {

using columnkind::ColumnKind;
using platform::Variant;

enum class Kind { Sqlite, Workbook };

std::unique_ptr<output::TablesFile> makeFile(Kind kind, const std::string& path, std::vector<std::string> tables) {
    std::ofstream(path).close();  // OutputFile makes the file, empty
    return kind == Kind::Sqlite ? output::makeSqliteFile(path, std::move(tables))
                                : output::makeWorkbookFile(path, std::move(tables));
}

// One table of one Long Integer column "n" with a record for each number of
// `rows` (the record's row number and value), `announced` its record count;
// `damage` as the engine reports it, if it does.
void feed(db::TableSink& sink, const std::vector<int>& rows, long long announced,
          std::optional<std::pair<long long, long long>> damage = std::nullopt) {
    sink.setColumnCount(1);
    sink.setHeader(0, "n");
    sink.setFieldType(0, ColumnKind::Long);
    sink.setRecordCount(announced);
    for (const int row : rows) {
        sink.setValue(0, row, Variant::fromI4(row));
        sink.recordDone(row);
    }
    if (damage) sink.tableDamaged(damage->first, damage->second);
    sink.finish();
}

long long sqliteCount(const std::string& path, const std::string& table) {
    sqlite3* db = nullptr;
    long long count = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        const std::string sql = "SELECT count(*) FROM \"" + table + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

TEST(TablesFile, RecordsWrittenAgainstTheRecordCount) {
    using Damage = std::optional<std::pair<long long, long long>>;
    struct Case {
        const char* what;
        std::vector<int> rows;
        long long announced;
        Damage reported;  // by the engine
        Damage expected;
    } cases[] = {
        {"as many as announced", {1, 2, 3}, 3, std::nullopt, std::nullopt},
        {"none of none", {}, 0, std::nullopt, std::nullopt},
        {"fewer than announced", {1, 2}, 5, std::nullopt, Damage{{2, 5}}},
        {"more than announced", {1, 2, 3}, 1, std::nullopt, Damage{{3, 1}}},
        {"the engine's report is kept", {1, 2}, 2, Damage{{2, 7}}, Damage{{2, 7}}},
    };
    for (const Kind kind : {Kind::Sqlite, Kind::Workbook}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind == Kind::Sqlite ? "SQLite: " : "workbook: ") + c.what);
            testsupport::TempDir dir;
            const std::string path = dir.file("out");
            const auto file = makeFile(kind, path, {"t"});
            const auto sink = file->table(0);
            feed(*sink, c.rows, c.announced, c.reported);
            EXPECT_EQ(sink->damage(), c.expected);
            file->finish();
            if (kind == Kind::Sqlite) {
                EXPECT_EQ(sqliteCount(path, "t"), static_cast<long long>(c.rows.size()));
            }
        }
    }
}

TEST(TablesFile, ASheetTakesTheRecordsItHasRowsFor) {
    testsupport::TempDir dir;
    const auto file = makeFile(Kind::Workbook, dir.file("out.xlsx"), {"big 表"});
    const auto sink = file->table(0);
    // Rows need not be written one by one to reach the last ones.
    feed(*sink, {1, 1048574, 1048575}, 3);
    EXPECT_FALSE(sink->damage());
    const auto next = makeFile(Kind::Workbook, dir.file("over.xlsx"), {"big 表"});
    const auto over = next->table(0);
    try {
        feed(*over, {1, 1048575, 1048576}, 3);
        FAIL() << "a record past the last row was taken";
    } catch (const platform::EWriteError& e) {
        EXPECT_EQ(e.message(),
                  "テーブル 'big 表' は 1048575 件を超えるレコードを Excel のワークシートに書けません "
                  "(--sqlite か --jsonl を使ってください)");
    }
}

TEST(TablesFile, ACellTakesTextsOfAtMost32767Characters) {
    struct Case {
        const char* what;
        ColumnKind type;
        Variant value;
        bool fits;
    } cases[] = {
        {"a memo of 32,767 characters", ColumnKind::Memo, Variant::fromString(std::u16string(32767, u'長')), true},
        {"a memo of 32,768 characters", ColumnKind::Memo, Variant::fromString(std::u16string(32768, u'長')), false},
        {"16,383 bytes in hexadecimal", ColumnKind::OleObject, Variant::fromBytes(std::vector<std::uint8_t>(16383, 1)), true},
        {"16,384 bytes in hexadecimal", ColumnKind::OleObject, Variant::fromBytes(std::vector<std::uint8_t>(16384, 1)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        const auto file = makeFile(Kind::Workbook, dir.file("out.xlsx"), {"notes"});
        const auto sink = file->table(0);
        sink->setColumnCount(2);
        sink->setHeader(0, "id");
        sink->setHeader(1, "本文");
        sink->setFieldType(0, ColumnKind::Long);
        sink->setFieldType(1, c.type);
        sink->setRecordCount(2);
        try {
            for (int row = 1; row <= 2; ++row) {
                sink->setValue(0, row, Variant::fromI4(row));
                sink->setValue(1, row, row == 2 ? c.value : Variant::fromString(u"short"));
                sink->recordDone(row);
            }
            sink->finish();
            file->finish();
            EXPECT_TRUE(c.fits);
        } catch (const platform::EWriteError& e) {
            EXPECT_FALSE(c.fits);
            EXPECT_EQ(e.message(), "テーブル 'notes' のレコード 2 の列 '本文' の値は 32767 文字を超えるため、Excel のセルに書けません");
        }
    }
}

TEST(TablesFile, AFileThatCannotBeWrittenIsTheWriteError) {
    testsupport::TempDir dir;
    // The folder is gone: neither library can write the file.
    for (const Kind kind : {Kind::Sqlite, Kind::Workbook}) {
        SCOPED_TRACE(kind == Kind::Sqlite ? "SQLite" : "workbook");
        try {
            const auto file = kind == Kind::Sqlite ? output::makeSqliteFile(dir.file("gone/out"), {"t"})
                                                   : output::makeWorkbookFile(dir.file("gone/out"), {"t"});
            feed(*file->table(0), {1}, 1);
            file->finish();
            FAIL() << "no error";
        } catch (const platform::EWriteError& e) {
            const std::string start = kind == Kind::Sqlite ? "SQLite のデータベースを書き込めません。"
                                                           : "Excel のブックを書き込めません。";
            EXPECT_EQ(e.message().substr(0, start.size()), start) << e.message();
        }
    }
}

}  // namespace

namespace {

// A failure of SQLite on the inserting thread reaches the sink's caller: at
// a later batch or at the end, never lost.
TEST(SqliteInserts, AFailureOnTheInsertingThreadIsRaised) {
    testsupport::TempDir dir;
    const std::string path = dir.file("t.db");
    std::ofstream(path).close();
    for (const int failing : {5, 5000}) {
        SCOPED_TRACE(failing);
        output::SqliteConnection connection(path);
        connection.execute("DROP TABLE IF EXISTS t; CREATE TABLE t (n INTEGER NOT NULL)");
        output::SqliteStatement insert(connection, "INSERT INTO t VALUES (?)");
        std::optional<std::string> raised;
        try {
            output::SqliteInserts inserts(insert, 1);
            output::InsertBatch batch(1);
            for (int n = 0; n < 10000; ++n) {
                batch.beginRecord();
                if (n != failing) {
                    batch.value(0).kind = output::InsertBatch::Kind::Integer;
                    batch.value(0).integer = n;
                }
                if (batch.records() == 100) inserts.submit(batch);
            }
            inserts.finish();
        } catch (const platform::EWriteError& e) {
            raised = e.message();
        }
        ASSERT_TRUE(raised.has_value());
        EXPECT_EQ(*raised, "SQLite のデータベースを書き込めません。NOT NULL constraint failed: t.n");
    }
}

}  // namespace

namespace {

// A written workbook is read back: each sheet must have the rows written to
// it, whole; a file that lacks rows or is cut short is the write error.
TEST(WorkbookCheck, EachSheetWholeWithItsRows) {
    testsupport::TempDir dir;
    const std::string path = dir.file("book.xlsx");
    {
        const auto file = makeFile(Kind::Workbook, path, {"a", "b"});
        std::vector<int> many(3000);
        for (int i = 0; i < 3000; ++i) many[static_cast<std::size_t>(i)] = i + 1;
        feed(*file->table(0), many, 3000);
        feed(*file->table(1), {1, 2}, 2);
        file->finish();  // which checks the file itself
    }
    EXPECT_NO_THROW(output::checkWrittenWorkbook(path, {3001, 3}));
    const std::string whole = testsupport::readFile(path);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<long long> rows;
    } cases[] = {
        {"a row fewer than written", whole, {3002, 3}},
        {"a sheet more than there is", whole, {3001, 3, 1}},
        {"cut short", whole.substr(0, whole.size() / 2), {3001, 3}},
        {"not a workbook", "PK\x03\x04 no more", {3001, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::writeFile(path, c.bytes);
        EXPECT_THROW(output::checkWrittenWorkbook(path, c.rows), platform::EWriteError);
    }
}

}  // namespace
