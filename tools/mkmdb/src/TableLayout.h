#pragma once
// Where each column of a table sits in a record, checked against the limits
// of the format.

#include "mkmdb/Schema.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace mkmdb {

struct ColumnLayout {
    std::uint8_t type = 0;         // the column type code
    bool fixed = false;            // in the fixed part of the record
    std::uint16_t fixedOffset = 0; // fixed columns: offset after the column count
    std::uint16_t varIndex = 0;    // variable columns: index in the offset table
    std::uint16_t length = 0;      // declared length in bytes (0 for Memo, OLE)
};

// A real index: the columns of its key and its flags.
struct RealIndexLayout {
    std::vector<std::pair<std::uint16_t, bool>> columns;  // column number, descending
    std::uint8_t flags = 0;
};

struct TableLayout {
    std::vector<ColumnLayout> columns;  // in column order
    std::uint16_t fixedSize = 0;
    std::uint16_t varCount = 0;
    std::optional<std::size_t> autoIncrementColumn;  // the incrementing AutoNumber, if any
    std::vector<RealIndexLayout> realIndexes;         // in the order of their first logical index
    std::vector<std::uint32_t> realIndexOf;           // for each logical index, its real index

    // Throws std::invalid_argument for a description the format cannot hold.
    static TableLayout of(const TableDescription& description);
};

}  // namespace mkmdb
