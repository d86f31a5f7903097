#pragma once
// A table's records handed to its sink on a thread of their own: the
// reading thread makes the late-bound calls and puts each field's value
// straight into a slot of a batch of records; the sink's thread makes the
// cell texts (or gives the values, when the sink asks for them) and calls
// the sink, record after record in the table's order, while the reading
// thread reads the next batch. The sink sees exactly the calls it would see
// on the reading thread, only from the other one.
//
// Used by loadTable (TableReading.h) when its caller asks for it. Before
// the first record and after finish() the sink is called on the reading
// thread, the sink's thread being idle then.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/TableReading.h"

namespace db {

class SinkThread {
public:
    // `sink` takes `fields` fields a record, as `needs` says.
    SinkThread(TableSink& sink, int fields, SinkNeeds needs);
    // Gives the sink the records handed over so far (as the reading thread
    // would have before a failure), then ends the thread; a failure of the
    // sink then is not raised.
    ~SinkThread();
    SinkThread(const SinkThread&) = delete;
    SinkThread& operator=(const SinkThread&) = delete;

    // The slot for field c of the record being read.
    platform::Variant& slot(int c) { return filling_->values[next_ + static_cast<std::size_t>(c)]; }
    // Every field of the record at `row` is in its slot.
    void recordDone(int row);
    // Hands over the last records and waits until the sink has taken them
    // all; raises what the sink raised.
    void finish();

private:
    // Each batch, and what each thread writes, on cache lines of its own:
    // a line that one thread writes as the other reads it would be passed
    // between their cores at every record.
    struct alignas(64) Batch {
        std::vector<platform::Variant> values;  // fields × records, a record's fields together
        std::vector<int> rows;                  // the row of each record
    };

    void handOver();
    void run();
    void give(const Batch& batch, std::string& text);
    void raiseFailure();

    // Set before the thread starts, and only read after.
    TableSink& sink_;
    const std::size_t fields_;
    const SinkNeeds needs_;
    const std::size_t records_;  // records a batch holds
    std::vector<Batch> batches_;

    // The reading thread's.
    alignas(64) Batch* filling_;  // the batch it fills
    std::size_t next_ = 0;        // the first slot of the record being read in it

    // Both threads', under the lock.
    alignas(64) std::mutex mutex_;
    std::condition_variable handed_;  // a batch handed over, or the end
    std::condition_variable taken_;   // a batch given to the sink, or a failure
    std::size_t handedCount_ = 0;     // batches handed over, ever
    std::size_t takenCount_ = 0;      // batches given to the sink, ever
    bool ending_ = false;
    std::exception_ptr failure_;

    alignas(64) std::thread thread_;
};

}  // namespace db
