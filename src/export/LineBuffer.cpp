/*
 * Grows the buffer's storage, which invalidates pointers room() gave earlier.
 */
#include "export/LineBuffer.h"

#include <cstring>

namespace tsv {

void LineBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    // Bytes not yet counted by added() are not carried over.
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
}

}  // namespace tsv
