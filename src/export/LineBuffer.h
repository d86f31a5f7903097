#pragma once
// The text of an export being made, a chunk at a time: lines are built in
// place at its end, each in room taken at once for the whole line (no
// bookkeeping for each cell, and nothing zeroed first).

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <memory>
#include <string_view>

namespace tsv {

class LineBuffer {
public:
    explicit LineBuffer(std::size_t capacity = 0) { reserve(capacity); }

    std::size_t size() const { return size_; }
    std::string_view text() const { return std::string_view(data_.get(), size_); }
    void clear() { size_ = 0; }
    // Room for `bytes` more bytes at the end; added() then counts those
    // written there.
    char* room(std::size_t bytes) {
        if (capacity_ - size_ < bytes) reserve(std::max(size_ + bytes, 2 * capacity_));
        return data_.get() + size_;
    }
    void added(std::size_t bytes) {
        // No more than the room asked for: the bytes lie within the buffer.
        assert(bytes <= capacity_ - size_);
        size_ += bytes;
    }

private:
    void reserve(std::size_t capacity);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace tsv
