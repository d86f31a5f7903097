#include "output/RecordStream.h"

#include <algorithm>

namespace output {

namespace {
constexpr std::size_t kFlushSize = std::size_t(1) << 20;
}

void RecordStream::setColumnCount(int fields) {
    cells_.assign(static_cast<std::size_t>(std::max(fields, 1)), std::string());
}

void RecordStream::endLine() {
    formatLine(buffer_, cells_);
    for (std::string& cell : cells_) cell.clear();
    if (buffer_.size() >= kFlushSize) flush();
}

void RecordStream::flush() {
    write_(buffer_);
    buffer_.clear();
}

}  // namespace output
