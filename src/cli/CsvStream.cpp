/*
 * Builds CSV text from the calls of a table read. The header and the records share one row of
 * cells: texts are put in it by column, then setRecordCount ends the header line and recordDone a
 * record's line. So setColumnCount must come first, and setRecordCount before the first record's
 * cells. Lines gather in a buffer that goes to the writer once it is large; finish hands over the
 * rest.
 */
#include "cli/CsvStream.h"

#include <algorithm>
#include <array>

namespace cli {

namespace {

constexpr std::size_t kFlushSize = std::size_t(1) << 20;

constexpr std::array<bool, 256> kMustQuote = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {',', '"', '\r', '\n'}) table[c] = true;
    return table;
}();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
bool mustQuote(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return kMustQuote[static_cast<unsigned char>(c)]; });
}

}  // namespace

void appendCsvField(std::string& out, std::string_view text) {
    if (!mustQuote(text)) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (std::size_t at = 0;;) {
        const std::size_t quote = text.find('"', at);
        if (quote == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        // The piece ends with the quote just found and the next line doubles it: a"b becomes
        // "a""b".
        out.append(text.substr(at, quote + 1 - at));
        out.push_back('"');
        at = quote + 1;
    }
    out.push_back('"');
}

void CsvStream::setColumnCount(int fields) {
    // Like the grid, at least one column.
    cells_.assign(static_cast<std::size_t>(std::max(fields, 1)), std::string());
}

void CsvStream::setHeader(int c, const std::string& text) { cells_[static_cast<std::size_t>(c)] = text; }

void CsvStream::setRecordCount(long long) { emitRow(); }

// The cell's cleared text goes back to the caller with its buffer.
void CsvStream::setCell(int c, int, std::string&& text) { cells_[static_cast<std::size_t>(c)].swap(text); }

void CsvStream::recordDone(int) { emitRow(); }

void CsvStream::finish() { flush(); }

void CsvStream::emitRow() {
    if (cells_.size() == 1 && cells_[0].empty()) {
        buffer_.append("\"\"");
    } else {
        for (std::size_t c = 0; c < cells_.size(); ++c) {
            if (c > 0) buffer_.push_back(',');
            appendCsvField(buffer_, cells_[c]);
        }
    }
    // A column that the next record leaves unset must come out empty.
    for (std::string& cell : cells_) cell.clear();
    buffer_.append("\r\n");
    if (buffer_.size() >= kFlushSize) flush();
}

void CsvStream::flush() {
    write_(buffer_);
    buffer_.clear();
}

}  // namespace cli
