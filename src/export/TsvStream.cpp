#include "export/TsvStream.h"

#include "export/TsvLine.h"

namespace tsv {

namespace {
constexpr std::size_t kFlushSize = std::size_t(1) << 20;
}

void TsvStream::setColumnCount(int fields) {
    // Like the grid, at least one column.
    cells_.assign(static_cast<std::size_t>(std::max(fields, 1)), std::string());
}

void TsvStream::setHeader(int c, const std::string& text) { cells_[static_cast<std::size_t>(c)] = text; }

void TsvStream::setRecordCount(long long) { emitRow(); }

// The cell's cleared text goes back to the caller with its buffer.
void TsvStream::setCell(int c, int, std::string&& text) { cells_[static_cast<std::size_t>(c)].swap(text); }

void TsvStream::recordDone(int) { emitRow(); }

void TsvStream::finish() { flush(); }

void TsvStream::emitRow() {
    line_.clear();
    for (std::string& cell : cells_) {
        appendCell(line_, cell);
        cell.clear();
    }
    appendLine(buffer_, line_);
    if (buffer_.size() >= kFlushSize) flush();
}

void TsvStream::flush() {
    write_(buffer_);
    buffer_.clear();
}

}  // namespace tsv
