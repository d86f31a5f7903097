#include "output/TsvStream.h"

#include "output/TsvLine.h"

namespace output {

void TsvStream::setColumnCount(int fields) {
    RecordStream::setColumnCount(fields);
    ends_.assign(cells_.size(), 0);
    line_.clear();
    inLine_ = 0;
    gathered_ = false;
}

void TsvStream::setHeader(int c, const std::string& text) {
    gather();
    RecordStream::setHeader(c, text);
}

void TsvStream::setCell(int c, int row, std::string&& text) {
    if (!gathered_ && columnAt(c) == inLine_) {
        line_.append(text);
        ends_[inLine_++] = line_.size();
        line_.push_back('\t');
        return;
    }
    gather();
    RecordStream::setCell(c, row, std::move(text));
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

void TsvStream::formatLine(std::string& out, const std::vector<std::string>& cells) {
    if (gathered_) {
        line_.clear();
        for (const std::string& cell : cells) appendCell(line_, cell);
    } else {
        // Cells the record did not give are empty.
        for (std::size_t k = inLine_; k < cells.size(); ++k) line_.push_back('\t');
    }
    appendLine(out, line_);
    line_.clear();
    inLine_ = 0;
    gathered_ = false;
}

}  // namespace output
