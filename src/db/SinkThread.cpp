#include "db/SinkThread.h"

#include <algorithm>
#include <utility>

#include "db/ValueText.h"

namespace db {

namespace {

// Slots a batch holds (its records times their fields), and the batches:
// one being filled, the others waiting for the sink or being given to it.
constexpr std::size_t kBatchSlots = 4096;
constexpr std::size_t kBatches = 3;

}  // namespace

SinkThread::SinkThread(TableSink& sink, int fields, SinkNeeds needs)
    : sink_(sink),
      fields_(static_cast<std::size_t>(std::max(fields, 0))),
      needs_(needs),
      records_(std::max<std::size_t>(1, kBatchSlots / std::max<std::size_t>(fields_, 1))),
      batches_(kBatches) {
    for (Batch& batch : batches_) {
        batch.values.resize(records_ * fields_);
        batch.rows.reserve(records_);
    }
    filling_ = &batches_[0];
    thread_ = std::thread([this] { run(); });
}

SinkThread::~SinkThread() {
    {
        std::lock_guard lock(mutex_);
        // The whole records read before a failure still go to the sink.
        if (!filling_->rows.empty()) ++handedCount_;
        ending_ = true;
    }
    handed_.notify_one();
    thread_.join();
}

void SinkThread::recordDone(int row) {
    filling_->rows.push_back(row);
    next_ += fields_;
    if (filling_->rows.size() == records_) handOver();
}

void SinkThread::handOver() {
    std::unique_lock lock(mutex_);
    ++handedCount_;
    handed_.notify_one();
    taken_.wait(lock, [this] { return handedCount_ - takenCount_ < kBatches || failure_; });
    if (failure_) raiseFailure();
    filling_ = &batches_[handedCount_ % kBatches];
    filling_->rows.clear();
    next_ = 0;
}

void SinkThread::finish() {
    if (!filling_->rows.empty()) handOver();
    std::unique_lock lock(mutex_);
    taken_.wait(lock, [this] { return takenCount_ == handedCount_ || failure_; });
    if (failure_) raiseFailure();
}

void SinkThread::raiseFailure() {
    // Raised once; the sink's thread has stopped giving records.
    std::exception_ptr failure = std::exchange(failure_, nullptr);
    ending_ = true;
    std::rethrow_exception(failure);
}

void SinkThread::run() {
    std::string text;  // the cell text, kept from cell to cell
    for (;;) {
        Batch* batch;
        {
            std::unique_lock lock(mutex_);
            handed_.wait(lock, [this] { return takenCount_ < handedCount_ || ending_; });
            if (takenCount_ == handedCount_) return;
            batch = &batches_[takenCount_ % kBatches];
        }
        try {
            give(*batch, text);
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

void SinkThread::give(const Batch& batch, std::string& text) {
    const platform::Variant* value = batch.values.data();
    for (const int row : batch.rows) {
        for (std::size_t c = 0; c < fields_; ++c, ++value) {
            const int column = static_cast<int>(c);
            if (needs_.values) {
                sink_.setValue(column, row, *value);
            } else {
                fieldValueToCellText(*value, text, needs_.textForm);
                sink_.setCell(column, row, std::move(text));
            }
        }
        sink_.recordDone(row);
    }
}

}  // namespace db
