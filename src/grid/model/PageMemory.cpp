#include "grid/model/PageMemory.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace grid {

namespace {
constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t(2) << 20;
}  // namespace

PageMemory::PageMemory(std::size_t bytes) {
    if (bytes == 0) return;
    if (bytes < kHugePage) {
        const std::size_t size = (bytes + kPage - 1) / kPage * kPage;
        void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(mapped);
        size_ = size;
        return;
    }
    // Whole huge pages on a huge page boundary: more is mapped and the ends
    // are given back.
    const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    const std::size_t before = (kHugePage - reinterpret_cast<std::uintptr_t>(start) % kHugePage) % kHugePage;
    if (before > 0) ::munmap(start, before);
    const std::size_t after = kHugePage - before;
    if (after > 0) ::munmap(start + before + size, after);
    data_ = start + before;
    size_ = size;
    // Only a hint: without huge pages the memory is the same.
    ::madvise(data_, size_, MADV_HUGEPAGE);
}

void PageMemory::shrink(std::size_t bytes) {
    const std::size_t keep = (bytes + kPage - 1) / kPage * kPage;
    if (keep >= size_) return;
    ::munmap(data_ + keep, size_ - keep);
    size_ = keep;
    if (keep == 0) data_ = nullptr;
}

void PageMemory::makeResident(std::size_t bytes) {
    bytes = std::min(bytes, size_);
    if (bytes == 0) return;
    // A system without the request (before Linux 5.14) takes a write to each
    // page instead.
    if (::madvise(data_, (bytes + kPage - 1) / kPage * kPage, MADV_POPULATE_WRITE) == 0) return;
    for (std::size_t at = 0; at < bytes; at += kPage) reinterpret_cast<volatile char*>(data_)[at] = 0;
}

PageMemory::~PageMemory() {
    if (data_ != nullptr) ::munmap(data_, size_);
}

PageMemory::PageMemory(PageMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageMemory& PageMemory::operator=(PageMemory&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) ::munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

}  // namespace grid
