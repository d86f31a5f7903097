#include "export/TsvStream.h"

#include "export/TsvLine.h"

namespace tsv {

namespace {
constexpr std::size_t kFlushSize = std::size_t(1) << 20;
}

void TsvStream::setColumnCount(int fields) {
    // Like the grid, at least one column.
    cells_.assign(static_cast<std::size_t>(std::max(fields, 1)), std::string());
    ends_.assign(cells_.size(), 0);
    line_.clear();
    inLine_ = 0;
    gathered_ = false;
}

void TsvStream::setHeader(int c, const std::string& text) {
    gather();
    cells_[static_cast<std::size_t>(c)] = text;
}

void TsvStream::setRecordCount(long long) { emitRow(); }

void TsvStream::setCell(int c, int, std::string&& text) {
    const auto column = static_cast<std::size_t>(c);
    if (!gathered_ && column == inLine_) {
        line_.append(text);
        ends_[inLine_++] = line_.size();
        line_.push_back('\t');
        return;
    }
    gather();
    // The cell's cleared text goes back to the caller with its buffer.
    cells_[column].swap(text);
}

// The cells added to the line so far go to their places among the cells.
void TsvStream::gather() {
    if (gathered_) return;
    std::size_t start = 0;
    for (std::size_t k = 0; k < inLine_; ++k) {
        cells_[k].assign(line_, start, ends_[k] - start);
        start = ends_[k] + 1;
    }
    line_.clear();
    inLine_ = 0;
    gathered_ = true;
}

void TsvStream::recordDone(int) { emitRow(); }

void TsvStream::finish() { flush(); }

void TsvStream::emitRow() {
    if (gathered_) {
        line_.clear();
        for (std::string& cell : cells_) {
            appendCell(line_, cell);
            cell.clear();
        }
    } else {
        // Cells the record did not give are empty.
        for (std::size_t k = inLine_; k < cells_.size(); ++k) line_.push_back('\t');
    }
    appendLine(buffer_, line_);
    line_.clear();
    inLine_ = 0;
    gathered_ = false;
    if (buffer_.size() >= kFlushSize) flush();
}

void TsvStream::flush() {
    write_(buffer_);
    buffer_.clear();
}

}  // namespace tsv
