#pragma once
// Zeroed memory taken from the system as whole pages; from 2 MB on, in huge
// pages where the system gives them for the asking: a table of a million
// records fills some 200 MB of cells, and every page of it that is touched
// for the first time costs a fault.

#include <cstddef>

namespace grid {

class PageMemory {
public:
    PageMemory() = default;
    // At least `bytes` bytes, all zero (none for 0). Raises std::bad_alloc
    // when the system refuses.
    explicit PageMemory(std::size_t bytes);
    ~PageMemory();
    PageMemory(PageMemory&& other) noexcept;
    PageMemory& operator=(PageMemory&& other) noexcept;
    PageMemory(const PageMemory&) = delete;
    PageMemory& operator=(const PageMemory&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Keeps the first `bytes` bytes (whole pages) and gives the rest back to
    // the system.
    void shrink(std::size_t bytes);

    // Has the system give the pages of the first `bytes` bytes now, on the
    // calling thread, as writing into them would: a thread that writes there
    // later does not wait for the pages. The memory stays zero.
    void makeResident(std::size_t bytes);

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;  // as mapped
};

}  // namespace grid
