#pragma once
// A table's records handed to its sink on a thread of their own: the
// reading thread makes the late-bound calls and puts each field's value
// into a batch of records; the sink's thread makes the cell texts (or
// gives the values, when the sink asks for them) and calls the sink,
// record after record in the table's order, while the reading thread reads
// the next batch. The sink sees exactly the calls it would see on the
// reading thread, only from the other one.
//
// A batch holds its values compactly, as what passes between the threads'
// cores is what costs: sixteen bytes a value (its kind and its number or
// its text's length), the texts one after another, and apart only the rare
// values that hold more (decimals, arrays of bytes, objects), whole. A
// value that refers to another is put as the value it refers to.
//
// Used by loadTable (TableReading.h) when its caller asks for it. Before
// the first record and after finish() the sink is called on the reading
// thread, the sink's thread being idle then.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/TableReading.h"

namespace db {

class SinkThread {
public:
    // Values a batch holds (its records times their fields, at least one
    // record): each batch handed over wakes the other thread, which costs
    // far more in a virtual machine than on bare hardware (16,384 values:
    // 0.77 s on the table of a million records, 4,096: 0.90 s, 1,024:
    // 1.04 s, medians of 6 to 8 runs), for memory (a batch of 16,384
    // values and their texts is about 0.6 MB; three of them are kept).
    static constexpr std::size_t kValuesPerBatch = 16384;
    // A batch goes to the sink's thread also once its texts and bytes pass
    // this size, and keeps no more room than this between batches: the
    // memory stays bounded however long the values are (the first record
    // past it ends the batch).
    static constexpr std::size_t kBytesPerBatch = std::size_t{4} << 20;

    // Whether a table of `records` records (as announced) of `fields`
    // fields is worth a thread: more than a batch. Starting a thread and
    // its memory costs more than a small table's texts (about 0.7 ms
    // against the 4 ms of a whole command that exports three records).
    static bool pays(long long records, int fields) {
        return records > 0 && fields > 0 &&
               static_cast<unsigned long long>(records) * static_cast<unsigned>(fields) > kValuesPerBatch;
    }

    // `sink` takes `fields` fields a record, as `needs` says.
    SinkThread(TableSink& sink, int fields, SinkNeeds needs, std::size_t valuesPerBatch = kValuesPerBatch);
    // Gives the sink the records handed over so far (as the reading thread
    // would have before a failure), then ends the thread; a failure of the
    // sink then is not raised.
    ~SinkThread();
    SinkThread(const SinkThread&) = delete;
    SinkThread& operator=(const SinkThread&) = delete;

    // The next field's value of the record being read (the fields in their
    // order); the value is copied.
    void put(const platform::Variant& value);
    // Every field of the record at `row` has been put.
    void recordDone(int row);
    // Hands over the last records and waits until the sink has taken them
    // all; raises what the sink raised.
    void finish();

private:
    // A value as a batch holds it: its kind, and its number (the payload's
    // first eight bytes), or its text's length (the text in the batch's
    // texts), or its place among the batch's whole values.
    struct Cell {
        platform::VARTYPE vt;
        std::uint32_t size;
        std::uint64_t payload;
    };
    // Each batch, and what each thread writes, on cache lines of its own:
    // a line that one thread writes as the other reads it would be passed
    // between their cores at every record.
    struct alignas(64) Batch {
        std::vector<Cell> cells;  // fields × records, a record's fields together
        std::u16string texts;     // the texts of its cells, one after another
        std::vector<platform::Variant> whole;
        std::size_t bytes = 0;  // of its texts and of the bytes of its whole values
        std::vector<int> rows;  // the row of each record
    };

    void handOver();
    void run();
    void give(const Batch& batch, platform::Variant& value, std::string& text);
    void raiseFailure();

    // Set before the thread starts, and only read after.
    TableSink& sink_;
    const std::size_t fields_;
    const SinkNeeds needs_;
    const std::size_t records_;  // records a batch holds
    std::vector<Batch> batches_;

    // The reading thread's.
    alignas(64) Batch* filling_;  // the batch it fills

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
