/*
 * Passes records from the thread that reads them to one that calls the sink, through a ring of
 * three batches. put and recordDone fill a batch without the lock; handOver counts it as handed
 * and moves on, waiting while no batch is free. run gives the batches in the same order and counts
 * each as taken. These two counts tell which thread owns a batch, so they change only under the
 * mutex. Call put once for each field, then recordDone, and finish after the last record, as the
 * destructor drops a failure.
 */
#include "db/SinkThread.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "db/ValueText.h"

namespace db {

namespace {

// The batches: one being filled, the others waiting for the sink or being
// given to it.
constexpr std::size_t kBatches = 3;

using platform::Variant;

// The kinds whose value is its payload's first eight bytes.
bool isNumber(platform::VARTYPE kind) {
    switch (kind) {
    case platform::VT_EMPTY:
    case platform::VT_NULL:
    case platform::VT_I2:
    case platform::VT_I4:
    case platform::VT_R4:
    case platform::VT_R8:
    case platform::VT_CY:
    case platform::VT_DATE:
    case platform::VT_ERROR:
    case platform::VT_BOOL:
    case platform::VT_I1:
    case platform::VT_UI1:
    case platform::VT_UI2:
    case platform::VT_UI4:
    case platform::VT_I8: return true;
    // Kinds not listed go whole into the batch; one added above must fit in eight bytes, or the
    // rest of its value is lost.
    default: return false;
    }
}

// The value a value refers to, through every reference.
Variant referredTo(const Variant& value) {
    const Variant* at = &value;
    while (at->vt == (platform::VT_BYREF | platform::VT_VARIANT) && at->ref != nullptr) at = at->ref;
    // A plain value or a null reference is returned as it is; VT_BYREF | VT_BSTR becomes a copy of
    // its target with kind VT_BSTR.
    if ((at->vt & platform::VT_BYREF) == 0 || at->ref == nullptr) return *at;
    Variant out = *at->ref;  // whose payload holds the base kind
    out.vt = at->vt & ~platform::VT_BYREF;
    return out;
}

}  // namespace

// With 16,384 values and 10 fields a batch holds 1,638 records. No fields count as one in the
// division, and a record wider than a batch still gets a batch.
SinkThread::SinkThread(TableSink& sink, int fields, SinkNeeds needs, std::size_t valuesPerBatch)
    : sink_(sink),
      fields_(static_cast<std::size_t>(std::max(fields, 0))),
      needs_(needs),
      records_(std::max<std::size_t>(1, valuesPerBatch / std::max<std::size_t>(fields_, 1))),
      batches_(kBatches) {
    for (Batch& batch : batches_) {
        batch.cells.reserve(records_ * fields_);
        batch.rows.reserve(records_);
    }
    filling_ = &batches_[0];
    // Started last, as run uses the batches, the mutex and the counts, which must be set up by
    // then.
    thread_ = std::thread([this] { run(); });
}

void SinkThread::put(const Variant& value) {
    Batch& batch = *filling_;
    Cell cell{value.vt, 0, 0};
    if (value.vt == platform::VT_BSTR) {
        cell.size = static_cast<std::uint32_t>(value.bstr.size());
        batch.texts.append(value.bstr);
        batch.bytes += value.bstr.size() * sizeof(char16_t);
    } else if (isNumber(value.vt)) {
        std::memcpy(&cell.payload, &value.i8, sizeof cell.payload);
    } else {
        // The index the value is about to get in whole, by which give finds it.
        cell.size = static_cast<std::uint32_t>(batch.whole.size());
        batch.whole.push_back((value.vt & platform::VT_BYREF) != 0 ? referredTo(value) : value);
        const Variant& kept = batch.whole.back();
        batch.bytes += kept.bstr.size() * sizeof(char16_t) + (kept.array ? kept.array->bytes.size() : 0);
    }
    batch.cells.push_back(cell);
}

SinkThread::~SinkThread() {
    {
        std::lock_guard lock(mutex_);
        // The whole records read before a failure still go to the sink.
        if (!filling_->rows.empty()) ++handedCount_;
        // run ends only when no batch is left to take, so those handed over are still given.
        ending_ = true;
    }
    handed_.notify_one();
    thread_.join();
}

void SinkThread::recordDone(int row) {
    filling_->rows.push_back(row);
    // Tested between records only, so a record is never split over two batches.
    if (filling_->rows.size() == records_ || filling_->bytes > kBytesPerBatch) handOver();
}

void SinkThread::handOver() {
    {
        std::unique_lock lock(mutex_);
        ++handedCount_;
        handed_.notify_one();
        // With 3 handed and 0 taken, the next batch is 3 % 3 = 0, still the sink's, so this waits
        // until it is taken. A failure must end the wait too, as the taken count then stops.
        taken_.wait(lock, [this] { return handedCount_ - takenCount_ < kBatches || failure_; });
        if (failure_) raiseFailure();
        filling_ = &batches_[handedCount_ % kBatches];
    }
    // The sink's thread is done with it.
    filling_->cells.clear();
    if (filling_->texts.capacity() > kBytesPerBatch / sizeof(char16_t)) {
        std::u16string().swap(filling_->texts);
    } else {
        filling_->texts.clear();
    }
    filling_->whole.clear();
    filling_->bytes = 0;
    filling_->rows.clear();
}

void SinkThread::finish() {
    if (!filling_->rows.empty()) handOver();
    std::unique_lock lock(mutex_);
    taken_.wait(lock, [this] { return takenCount_ == handedCount_ || failure_; });
    if (failure_) raiseFailure();
}

// Call with the mutex held and failure_ set.
void SinkThread::raiseFailure() {
    // Raised once; the sink's thread has stopped giving records.
    std::exception_ptr failure = std::exchange(failure_, nullptr);
    ending_ = true;
    std::rethrow_exception(failure);
}

void SinkThread::run() {
    // The value and its text, kept from cell to cell.
    Variant value;
    std::string text;
    for (;;) {
        Batch* batch;
        {
            std::unique_lock lock(mutex_);
            handed_.wait(lock, [this] { return takenCount_ < handedCount_ || ending_; });
            if (takenCount_ == handedCount_) return;
            // Read without the lock from here on: the reading thread leaves this batch alone until
            // takenCount_ passes it.
            batch = &batches_[takenCount_ % kBatches];
        }
        try {
            give(*batch, value, text);
        } catch (...) {
            {
                std::lock_guard lock(mutex_);
                failure_ = std::current_exception();
            }
            taken_.notify_one();
            return;
        }
        {
            std::lock_guard lock(mutex_);
            ++takenCount_;
        }
        taken_.notify_one();
    }
}

void SinkThread::give(const Batch& batch, Variant& value, std::string& text) {
    const Cell* cell = batch.cells.data();
    const char16_t* texts = batch.texts.data();
    // Goes by finished records, so the cells of a record broken off by a failure are not reached.
    for (const int row : batch.rows) {
        for (std::size_t c = 0; c < fields_; ++c, ++cell) {
            const Variant* given = &value;
            if (cell->vt == platform::VT_BSTR) {
                value.vt = platform::VT_BSTR;
                value.bstr.assign(texts, cell->size);
                texts += cell->size;
            } else if (isNumber(cell->vt)) {
                value.vt = cell->vt;
                std::memcpy(&value.i8, &cell->payload, sizeof cell->payload);
                value.bstr.clear();
            } else {
                given = &batch.whole[cell->size];
            }
            const int column = static_cast<int>(c);
            if (needs_.values) {
                sink_.setValue(column, row, *given);
            } else {
                fieldValueToCellText(*given, text, needs_.textForm);
                sink_.setCell(column, row, std::move(text));
            }
        }
        sink_.recordDone(row);
    }
}

}  // namespace db
