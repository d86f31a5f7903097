// The SQLite database of tabulon-export --sqlite: a table for each table,
// with the same name and columns (quoted, as they are), each column declared
// with the type its values are stored as, every table written in one
// transaction (the file is a new one, which takes its place only when
// complete: a transaction for each table would only write the catalogue's
// pages again for each), each with one prepared statement whose values are
// bound (on a thread of their own for a table of more than one batch,
// SqliteInserts.h):
//
//   Yes/No (0 or 1), Byte, Integer, Long Integer   INTEGER
//   Single, Double                                 REAL (a Single as the
//                                                  double of its shortest
//                                                  text); NaN, which SQLite
//                                                  would make NULL, as the
//                                                  TEXT 'nan'
//   Currency, Decimal                              TEXT, exactly, as the
//                                                  portable text: '-12.3400'
//   Date/Time                                      TEXT, as the portable
//                                                  text: '2024-02-29 18:00:00'
//   Text, Memo, Replication ID                     TEXT (UTF-8)
//   OLE Object, Binary                             BLOB
//   Null                                           NULL
//
// SQLite does not tell names apart that differ only in the case of ASCII
// letters: a table or column whose name is the same as an earlier one's
// but for that gets "~2", "~3" and so on (UniqueNames.h).
//
// With the database's design (SqliteSchema.h) each table is made with its
// keys, foreign keys, defaults and checks; its indexes, the views and the
// table of queries are made after the last table's records, and then the
// references are checked (PRAGMA foreign_key_check). Records that break the
// design are kept all the same and reported (designProblems): a table whose
// records break its key, NOT NULL or CHECK is made again without them, a
// unique index that records break is made as a plain one, and records that
// refer to nothing stay.

#include <cmath>
#include <optional>

#include "output/PortableValue.h"
#include "output/tables/SqliteConnection.h"
#include "output/tables/SqliteInserts.h"
#include "output/tables/SqliteSchema.h"
#include "output/tables/SqliteDesignSteps.h"
#include "output/tables/TablesFile.h"
#include "output/tables/TypedTableSink.h"
#include "platform/errors/Exception.h"

namespace output {

namespace {

using columnkind::ColumnKind;
using namespace platform;

class SqliteTableSink : public TypedTableSink {
public:
    SqliteTableSink(SqliteConnection& connection, const SqliteTable& table, std::vector<DesignProblem>& problems)
        : connection_(connection), table_(table), problems_(problems), name_(quotedIdentifier(table.name)) {}

    void setColumnCount(int fields) override {
        TypedTableSink::setColumnCount(fields);
        batch_ = InsertBatch(names_.size());
    }
    void setRecordCount(long long records) override;
    // Only values are asked for; a text is a text all the same.
    void setCell(int c, int, std::string&& text) override {
        const std::size_t start = beginValue();
        batch_.bytes() += text;
        batch_.setBytes(static_cast<std::size_t>(c), InsertBatch::Kind::Text, start);
    }
    void setValue(int c, int row, const Variant& value) override;
    void recordDone(int) override {
        if (!open_) batch_.beginRecord();  // a record that gave no value is all Null
        open_ = false;
        if (batch_.records() >= kBatchRecords) inserts_->submit(batch_);
    }
    void finish() override;

private:
    static constexpr std::size_t kBatchRecords = 1024;

    // Where the bytes of a value of the record being given begin; the
    // record's values are begun with its first.
    std::size_t beginValue() {
        if (!open_) {
            batch_.beginRecord();
            open_ = true;
        }
        return batch_.bytes().size();
    }

    // Makes the table again without the constraints that the records kept
    // aside break, and writes them into it.
    void keepRejected(std::size_t columns);

    SqliteConnection& connection_;
    const SqliteTable& table_;
    std::vector<DesignProblem>& problems_;
    std::string name_;  // quoted
    InsertBatch rejected_;
    std::size_t columns_ = 0;
    std::optional<SqliteStatement> insert_;
    std::optional<SqliteInserts> inserts_;
    InsertBatch batch_;
    bool open_ = false;  // a record is being given
};

void SqliteTableSink::setRecordCount(long long records) {
    TypedTableSink::setRecordCount(records);
    // The design's table when it has the columns given, else the columns as given.
    const bool designed = !table_.create.empty() && table_.columns.size() == names_.size();
    columns_ = names_.size();
    std::string insert = "INSERT INTO " + name_ + " VALUES (";
    for (std::size_t c = 0; c < columns_; ++c) insert += c > 0 ? ", ?" : "?";
    const std::string plain = plainCreateTable(table_.name, sqliteTableNames(names_), types_);
    std::optional<std::string> refused;
    if (designed) refused = connection_.tryExecute(table_.create);
    if (!designed || refused) connection_.execute(plain);
    if (refused) problems_.push_back({DesignProblem::Kind::RefusedDesign, table_.name, "", 0, *refused});
    insert_.emplace(connection_, insert + ")");
    const bool keepAside = designed && !refused && table_.constrained;
    if (keepAside) rejected_ = InsertBatch(columns_);
    inserts_.emplace(*insert_, columns_, records > static_cast<long long>(kBatchRecords),
                     keepAside ? &rejected_ : nullptr);
}

void SqliteTableSink::setValue(int c, int, const Variant& value) {
    const auto column = static_cast<std::size_t>(c);
    const std::size_t start = beginValue();
    InsertBatch::Value& bound = batch_.value(column);
    const Variant& v = valueBehindReferences(value);
    auto real = [&](double number) {
        if (std::isnan(number)) {
            batch_.bytes() += "nan";
            batch_.setBytes(column, InsertBatch::Kind::Text, start);
        } else {
            bound.kind = InsertBatch::Kind::Real;
            bound.real = number;
        }
    };
    auto integer = [&](std::int64_t number) {
        bound.kind = InsertBatch::Kind::Integer;
        bound.integer = number;
    };
    switch (v.vt) {
        case VT_EMPTY:
        case VT_NULL: bound.kind = InsertBatch::Kind::Null; return;
        case VT_BOOL: integer(v.boolVal != 0 ? 1 : 0); return;
        case VT_I1: integer(v.i1); return;
        case VT_UI1: integer(v.ui1); return;
        case VT_I2: integer(v.i2); return;
        case VT_UI2: integer(v.ui2); return;
        case VT_I4: integer(v.i4); return;
        case VT_UI4: integer(v.ui4); return;
        case VT_I8: integer(v.i8); return;
        case VT_R4: real(singleAsDouble(v.r4)); return;
        case VT_R8: real(v.r8); return;
        case VT_ARRAY | VT_UI1:
            if (v.array) batch_.bytes().append(v.array->bytes.begin(), v.array->bytes.end());
            batch_.setBytes(column, InsertBatch::Kind::Blob, start);
            return;
        default:
            appendPortableValue(batch_.bytes(), v, types_[column], TextForm::Utf8);
            batch_.setBytes(column, InsertBatch::Kind::Text, start);
            return;
    }
}

void SqliteTableSink::finish() {
    if (batch_.records() > 0) inserts_->submit(batch_);
    const long long written = inserts_->finish();
    const std::string rejection = inserts_->rejection();
    inserts_.reset();
    insert_.reset();
    if (rejected_.records() > 0) {
        problems_.push_back({DesignProblem::Kind::BrokenConstraints, table_.name, "",
                             static_cast<long long>(rejected_.records()), rejection});
        keepRejected(columns_);
    }
    // What the file holds is what was given, and that is the table's count.
    SqliteStatement count(connection_, "SELECT count(*) FROM " + name_);
    const long long stored = count.step() ? sqliteLibrary().sqlite3_column_int64(count.get(), 0) : -1;
    if (stored != written) throw EWriteError(T("SQLite のデータベースのレコードの数が書いた数と違います"));
    checkRecordCount(stored);
}

void SqliteTableSink::keepRejected(std::size_t columns) {
    const std::string rebuilt = quotedIdentifier("tabulon.rebuilt");
    connection_.execute(table_.looseCreate("tabulon.rebuilt"));
    connection_.execute("INSERT INTO " + rebuilt + " SELECT * FROM " + name_);
    connection_.execute("DROP TABLE " + name_);
    connection_.execute("ALTER TABLE " + rebuilt + " RENAME TO " + name_);
    std::string insert = "INSERT INTO " + name_ + " VALUES (";
    for (std::size_t c = 0; c < columns; ++c) insert += c > 0 ? ", ?" : "?";
    SqliteStatement statement(connection_, insert + ")");
    SqliteInserts inserts(statement, columns, false);
    inserts.submit(rejected_);
    inserts.finish();
    rejected_ = InsertBatch();
}

class SqliteFile : public TablesFile {
public:
    SqliteFile(const std::string& path, const std::vector<std::string>& tables, std::uint32_t pageSize,
               const SqliteDesign* design)
        : connection_(path, pageSize),
          schema_(tables, design, design != nullptr ? design->tableDesign : SqliteSchemaMaker::DesignOf()),
          designed_(design != nullptr) {
        connection_.execute("BEGIN");
    }
    // Each table's design is made when its sink is asked for, just before
    // its records.
    std::unique_ptr<db::TableSink> table(std::size_t index) override {
        return std::make_unique<SqliteTableSink>(connection_, schema_.table(index), problems_);
    }
    const std::string& nameOf(std::size_t index) const override { return schema_.nameOf(index); }
    void finish() override {
        SqliteSchema& schema = schema_.finish();
        if (designed_) completeDesign(connection_, schema, problems_);
        connection_.execute("COMMIT");
        connection_.close();
    }
    std::vector<DesignProblem> designProblems() const override { return problems_; }

private:
    SqliteConnection connection_;
    SqliteSchemaMaker schema_;
    bool designed_;
    std::vector<DesignProblem> problems_;
};

}  // namespace

std::unique_ptr<TablesFile> makeSqliteFile(const std::string& path, std::vector<std::string> tables,
                                           std::uint64_t sourceBytes, const SqliteDesign* design) {
    // A database of less than 64 MB: SQLite's own pages.
    const bool small = sourceBytes > 0 && sourceBytes < (std::uint64_t{64} << 20);
    return std::make_unique<SqliteFile>(path, tables,
                                        small ? SqliteConnection::kSmallPages : SqliteConnection::kLargePages,
                                        design);
}

}  // namespace output
