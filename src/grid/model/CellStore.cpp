#include "grid/model/CellStore.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace grid {

// A handle is either inline (top bit set; length in bits 56-58, the bytes in
// bits 0-55) or a reference into the blocks (offset in bits 0-39, length in
// bits 40-62). The length kApart marks a text held apart by cell index.

CellStore::CellStore(int cols, int rows)
    : cols_(cols), rows_(rows), handles_(std::size_t(cols) * std::size_t(rows) * sizeof(std::uint64_t)) {
    assert(cols >= 0 && rows >= 0);
    assert(handles_.size() >= cellsBefore(rows) * sizeof(std::uint64_t));
}

std::uint64_t CellStore::store(std::string_view text, std::size_t cellIndex) {
    if (!apart_.empty()) apart_.erase(cellIndex);
    if (text.size() <= 7) {
        std::uint64_t h = kInline | (std::uint64_t(text.size()) << 56);
        std::uint64_t bytes = 0;
        if (!text.empty()) std::memcpy(&bytes, text.data(), text.size());
        return h | bytes;
    }
    textBytes_ += text.size();
    if (text.size() >= kLongText) {
        apart_.emplace(cellIndex, std::string(text));
        return kApart << 40;
    }
    if (blockUsed_ + text.size() > blockRoom_) {
        // A block taken ahead, or the one after a trimmed block, may be
        // smaller than the text: the text gets a block that holds it.
        if (!ahead_.empty() && ahead_.back().size() >= text.size()) {
            blocks_.push_back(std::move(ahead_.back()));
            ahead_.pop_back();
        } else {
            const std::size_t grown = blocks_.empty() ? kFirstBlockSize : std::min(kBlockSize, blocks_.back().size() * 2);
            blocks_.emplace_back(std::max(grown, text.size()));
        }
        blockUsed_ = 0;
        blockRoom_ = blocks_.back().size();
    }
    // Offsets name the block by kBlockSize steps: no block is larger.
    assert(blockUsed_ + text.size() <= blockRoom_ && blockRoom_ == blocks_.back().size() && blockRoom_ <= kBlockSize);
    const std::uint64_t offset = std::uint64_t(blocks_.size() - 1) * kBlockSize + blockUsed_;
    std::memcpy(blocks_.back().data() + blockUsed_, text.data(), text.size());
    blockUsed_ += text.size();
    return (std::uint64_t(text.size()) << 40) | offset;
}

std::string_view CellStore::stored(std::uint64_t handle, std::size_t cellIndex) const {
    const std::uint64_t length = (handle >> 40) & kApart;
    if (length == kApart) return apart_.at(cellIndex);
    if (length == 0) return std::string_view();
    const std::uint64_t offset = handle & ((std::uint64_t(1) << 40) - 1);
    assert(offset / kBlockSize < blocks_.size() && offset % kBlockSize + length <= blocks_[offset / kBlockSize].size());
    return std::string_view(blocks_[offset / kBlockSize].data() + offset % kBlockSize, length);
}

void CellStore::set(int col, int row, std::string_view text) {
    const std::size_t i = index(col, row);
    cells()[i] = store(text, i);
}

void CellStore::trim(int rows) {
    assert(rows >= 0);
    rows = std::min(rows, rows_);
    const std::size_t kept = cellsBefore(rows);
    if (!apart_.empty()) std::erase_if(apart_, [kept](const auto& entry) { return entry.first >= kept; });
    rows_ = rows;
    ahead_.clear();
    // Also the end of the last page: memory comes in whole huge pages.
    handles_.shrink(kept * sizeof(std::uint64_t));
    if (!blocks_.empty() && blockUsed_ < blockRoom_) {
        blocks_.back().shrink(blockUsed_);
        blockRoom_ = blockUsed_;
    }
}

void CellStore::makeResident(int rows, std::size_t textBytes) {
    handles_.makeResident(cellsBefore(std::clamp(rows, 0, rows_)) * sizeof(std::uint64_t));
    // Blocks of the largest size, and the rest in a smaller one, used in
    // the order they were made.
    for (std::size_t room = 0; room < textBytes; room += kBlockSize) {
        PageMemory block(std::min(kBlockSize, textBytes - room));
        block.makeResident(block.size());
        ahead_.insert(ahead_.begin(), std::move(block));
    }
}

}  // namespace grid
