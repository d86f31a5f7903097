#include "output/RecordStream.h"

#include <algorithm>

#include "output/PortableValue.h"

namespace output {

namespace {
constexpr std::size_t kFlushSize = std::size_t(1) << 20;
}

db::SinkNeeds RecordStream::needs() const {
    db::SinkNeeds needs;
    needs.textForm = options_.textForm;
    needs.values = options_.portable;
    needs.fieldTypes = options_.portable || needsFieldTypes();
    return needs;
}

void RecordStream::setColumnCount(int fields) {
    const std::size_t columns = static_cast<std::size_t>(std::max(fields, 1));
    cells_.assign(columns, std::string());
    nulls_.assign(columns, 0);
    types_.assign(columns, columnkind::ColumnKind::Unknown);
    inHeader_ = true;
}

void RecordStream::setFieldType(int c, columnkind::ColumnKind kind) { types_[columnAt(c)] = kind; }

void RecordStream::setRecordCount(long long) {
    if (options_.header) {
        endLine();
    } else {
        for (std::string& cell : cells_) cell.clear();
    }
    inHeader_ = false;
}

void RecordStream::setValue(int c, int, const platform::Variant& value) {
    const std::size_t at = columnAt(c);
    std::string& cell = cells_[at];
    cell.clear();
    if (isNullValue(value)) {
        nulls_[at] = 1;
        cell = options_.nullText;
        return;
    }
    appendPortableValue(cell, value, types_[at], options_.textForm);
}

void RecordStream::endLine() {
    formatLine(buffer_, cells_);
    for (std::string& cell : cells_) cell.clear();
    std::fill(nulls_.begin(), nulls_.end(), 0);
    if (buffer_.size() >= kFlushSize) flush();
}

void RecordStream::flush() {
    write_(buffer_);
    buffer_.clear();
}

}  // namespace output
