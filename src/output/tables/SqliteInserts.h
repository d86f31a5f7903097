#pragma once
// The inserts of one table's records into a SQLite database, made on a
// thread of their own while the engine reads the next records: the table's
// sink gathers records into batches of values (numbers, and the bytes of
// texts and blobs), and the thread binds each record's values to the
// prepared INSERT and steps it. At most two batches wait for the thread, so
// memory stays small however long the table. A failure of SQLite is raised
// to the sink at its next batch, or at the end; but a record that breaks a
// constraint of the table (a key, NOT NULL, CHECK), when the sink asks to
// keep such records, is kept aside instead, to be written once the table
// has lost the constraints.

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "output/tables/SqliteConnection.h"

namespace output {

// Records' values, each record `columns` values in a row.
class InsertBatch {
public:
    enum class Kind : std::uint8_t { Null, Integer, Real, Text, Blob };
    struct Value {
        Kind kind = Kind::Null;
        std::int64_t integer = 0;  // Integer; Text and Blob: where their bytes start
        double real = 0;
        std::size_t size = 0;  // Text and Blob: how many bytes
    };

    explicit InsertBatch(std::size_t columns = 0) : columns_(columns) {}
    // Begins the next record, its values all Null.
    void beginRecord() { values_.resize(values_.size() + columns_); }
    Value& value(std::size_t c) { return values_[values_.size() - columns_ + c]; }
    // Sets value c of the record being given to bytes of the batch: the
    // caller appends them to bytes() first and says where they began.
    void setBytes(std::size_t c, Kind kind, std::size_t start) {
        Value& v = value(c);
        v.kind = kind;
        v.integer = static_cast<std::int64_t>(start);
        v.size = bytes_.size() - start;
    }
    std::string& bytes() { return bytes_; }
    std::size_t records() const { return columns_ == 0 ? 0 : values_.size() / columns_; }
    void clear() {
        values_.clear();
        bytes_.clear();
    }

private:
    friend class SqliteInserts;
    std::size_t columns_;
    std::vector<Value> values_;
    std::string bytes_;
};

class SqliteInserts {
public:
    // Steps `insert` (whose parameters are the columns) for each record it
    // is given: on a thread of its own (`ownThread`), or, for a table of
    // one batch, where the batch is handed over (a thread costs more than
    // such a table's inserts).
    // `rejected`, when given, takes the records that break a constraint.
    SqliteInserts(SqliteStatement& insert, std::size_t columns, bool ownThread = true,
                  InsertBatch* rejected = nullptr);
    // Stops the thread; records not yet inserted are left (after a failure).
    ~SqliteInserts();
    SqliteInserts(const SqliteInserts&) = delete;
    SqliteInserts& operator=(const SqliteInserts&) = delete;

    // Hands over a full batch and gives back an empty one to fill; waits
    // while two batches wait. Raises SQLite's failure, if there was one.
    void submit(InsertBatch& batch);
    // Waits for every record given to be inserted; returns how many were.
    // Raises SQLite's failure, if there was one.
    long long finish();
    // SQLite's message for the first record kept aside (after finish).
    const std::string& rejection() const { return rejection_; }

private:
    void run();
    void insert(InsertBatch& batch);
    void reject(const InsertBatch& batch, std::size_t at);
    // Ends the thread, after the records waiting (`drain`) or without them.
    void stop(bool drain);

    SqliteStatement& statement_;
    InsertBatch* rejected_;
    std::string rejection_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<InsertBatch> waiting_;  // full, in order
    std::vector<InsertBatch> spare_;    // emptied, to be filled again
    bool ending_ = false;
    std::exception_ptr failure_;
    long long inserted_ = 0;
    std::thread thread_;
};

}  // namespace output
