#include "output/tables/SqliteInserts.h"

#include <algorithm>

namespace output {

namespace {
constexpr std::size_t kMostWaiting = 2;
}

SqliteInserts::SqliteInserts(SqliteStatement& insert, std::size_t columns, bool ownThread, InsertBatch* rejected)
    : statement_(insert), rejected_(rejected) {
    for (std::size_t i = 0; i < kMostWaiting + 1; ++i) spare_.emplace_back(columns);
    if (ownThread) thread_ = std::thread([this] { run(); });
}

SqliteInserts::~SqliteInserts() { stop(false); }

void SqliteInserts::stop(bool drain) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
        if (!drain) waiting_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SqliteInserts::submit(InsertBatch& batch) {
    if (!thread_.joinable()) {
        // No thread: the batch is inserted here and now (a failure stays
        // for the next batch and the end, as the thread's does).
        if (failure_) std::rethrow_exception(failure_);
        try {
            insert(batch);
        } catch (...) {
            failure_ = std::current_exception();
            throw;
        }
        inserted_ += static_cast<long long>(batch.records());
        batch.clear();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failure_ || (waiting_.size() < kMostWaiting && !spare_.empty()); });
    if (failure_) std::rethrow_exception(failure_);
    waiting_.push_back(std::move(batch));
    batch = std::move(spare_.back());
    spare_.pop_back();
    batch.clear();
    lock.unlock();
    changed_.notify_all();
}

long long SqliteInserts::finish() {
    stop(true);
    if (failure_) std::rethrow_exception(failure_);
    return inserted_;
}

void SqliteInserts::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !waiting_.empty() || ending_; });
        if (waiting_.empty()) return;
        InsertBatch batch = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        lock.unlock();
        try {
            insert(batch);
        } catch (...) {
            lock.lock();
            failure_ = std::current_exception();
            waiting_.clear();
            changed_.notify_all();
            return;
        }
        lock.lock();
        inserted_ += static_cast<long long>(batch.records());
        spare_.push_back(std::move(batch));
        changed_.notify_all();
    }
}

void SqliteInserts::insert(InsertBatch& batch) {
    const SqliteLibrary& sqlite = sqliteLibrary();
    sqlite3_stmt* statement = statement_.get();
    const std::size_t columns = batch.columns_;
    const char* bytes = batch.bytes_.data();
    for (std::size_t at = 0; at < batch.values_.size(); at += columns) {
        for (std::size_t c = 0; c < columns; ++c) {
            const InsertBatch::Value& v = batch.values_[at + c];
            const int parameter = static_cast<int>(c) + 1;
            switch (v.kind) {
            case InsertBatch::Kind::Null: statement_.check(sqlite.sqlite3_bind_null(statement, parameter)); break;
            case InsertBatch::Kind::Integer:
                statement_.check(sqlite.sqlite3_bind_int64(statement, parameter, v.integer));
                break;
            case InsertBatch::Kind::Real:
                statement_.check(sqlite.sqlite3_bind_double(statement, parameter, v.real));
                break;
            case InsertBatch::Kind::Text:
                statement_.check(sqlite.sqlite3_bind_text64(statement, parameter, bytes + v.integer, v.size,
                                                            SQLITE_STATIC, SQLITE_UTF8));
                break;
            case InsertBatch::Kind::Blob:
                // An empty blob, not NULL (which a blob of no bytes binds as).
                statement_.check(v.size == 0 ? sqlite.sqlite3_bind_zeroblob(statement, parameter, 0)
                                             : sqlite.sqlite3_bind_blob64(statement, parameter, bytes + v.integer,
                                                                          v.size, SQLITE_STATIC));
                break;
            }
        }
        if (rejected_ == nullptr) {
            statement_.step();
            statement_.reset();
            continue;
        }
        const int result = sqlite.sqlite3_step(statement);
        if (result == SQLITE_DONE) {
            statement_.reset();
        } else if ((result & 0xff) == SQLITE_CONSTRAINT || result == SQLITE_MISMATCH) {
            if (rejection_.empty()) rejection_ = sqlite.sqlite3_errmsg(statement_.connection().handle());
            sqlite.sqlite3_reset(statement);
            reject(batch, at);
        } else {
            statement_.fail();
        }
    }
}

void SqliteInserts::reject(const InsertBatch& batch, std::size_t at) {
    InsertBatch& kept = *rejected_;
    kept.beginRecord();
    for (std::size_t c = 0; c < batch.columns_; ++c) {
        InsertBatch::Value v = batch.values_[at + c];
        if (v.kind == InsertBatch::Kind::Text || v.kind == InsertBatch::Kind::Blob) {
            const std::size_t start = kept.bytes_.size();
            kept.bytes_.append(batch.bytes_, static_cast<std::size_t>(v.integer), v.size);
            v.integer = static_cast<std::int64_t>(start);
        }
        kept.value(c) = v;
    }
}

}  // namespace output
