#pragma once
// tabulon-export's progress on a terminal: one line on standard error with
// the records written of the table's record count, the rate and the time
// left, rewritten a few times a second once the export has run for half a
// second, and erased when the export ends (also on a failure, before its
// message). The records pass on to the sink that writes them.

#include <chrono>
#include <functional>
#include <string>

#include "db/TableReading.h"

namespace cli {

class ProgressLine : public db::TableSink {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kShowAfter{500};
    static constexpr std::chrono::milliseconds kRewriteEvery{250};

    // Writes to the terminal at `fd`; tests give their own clock.
    ProgressLine(db::TableSink& inner, int fd, Clock clock = std::chrono::steady_clock::now);
    ~ProgressLine() override;

    db::SinkNeeds needs() const override { return inner_.needs(); }
    void setColumnCount(int fields) override { inner_.setColumnCount(fields); }
    void setHeader(int c, const std::string& text) override { inner_.setHeader(c, text); }
    void setFieldType(int c, db::FieldType type) override { inner_.setFieldType(c, type); }
    void setRecordCount(long long records) override;
    void setCell(int c, int row, std::string&& text) override { inner_.setCell(c, row, std::move(text)); }
    void setValue(int c, int row, const platform::Variant& value) override { inner_.setValue(c, row, value); }
    void recordDone(int row) override;
    void valueTooLarge(long long record, int c, const std::string& name) override {
        inner_.valueTooLarge(record, c, name);
    }
    void tableDamaged(long long read, long long recordCount) override { inner_.tableDamaged(read, recordCount); }
    void finish() override;

    // The line's text: "DONE / TOTAL 件  RATE 件/秒  残り M:SS".
    static std::string text(long long done, long long total, double seconds);

private:
    void update(long long done);
    void erase();

    db::TableSink& inner_;
    int fd_;
    Clock clock_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point next_;
    long long total_ = 0;
    int countdown_ = 1;
    bool shown_ = false;
};

}  // namespace cli
