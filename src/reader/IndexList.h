#pragma once
// A table's indexes, from its definition's bytes (every page of it, see
// readerlink/JetFormat.h): each logical index with the columns and flags of
// the real index it uses. Every count, column number and length is checked
// against the definition before it is used; an index that does not hold
// together is left out, and the damage says which.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "readerlink/Reader.h"
#include "readerlink/TextDecoder.h"

namespace reader {

// Where the definition keeps what comes before its indexes (libmdb's format
// table gives these).
struct DefinitionLayout {
    bool jet3 = false;
    std::size_t columnCount = 0;      // offset of the 16-bit column count
    std::size_t indexCount = 0;       // offset of the 32-bit count of logical indexes
    std::size_t realIndexCount = 0;   // offset of the 32-bit count of real indexes
    std::size_t columnsStart = 0;     // where the per-real-index counts start, the columns after them
    std::size_t realIndexCounts = 0;  // bytes of each real index's entry before the columns
    std::size_t columnEntry = 0;      // bytes of a column's entry
};

// The indexes of the definition `definition`, whose columns are numbered
// `columnNumbers` (the definition's number of each column of
// TableInfo::columns, in that order). `damage` gets what was left out, if
// anything (texts joined by "; ").
std::vector<readerlink::Index> readIndexes(std::span<const std::uint8_t> definition, const DefinitionLayout& layout,
                                           std::span<const int> columnNumbers, readerlink::TextDecoder& text,
                                           std::string& damage);

}  // namespace reader
