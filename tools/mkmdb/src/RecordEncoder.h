#pragma once
// Builds the bytes of one record: the column count, the fixed-length values,
// the variable-length values, the end-of-data offset, the offsets of the
// variable-length values (last first), their count and the null mask (one bit
// a column, set when the field has a value; a Yes/No field's bit is its value).

#include "LongValueStore.h"
#include "TableLayout.h"
#include "mkmdb/Schema.h"
#include "mkmdb/Value.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mkmdb {

class RecordEncoder {
public:
    RecordEncoder(const TableDescription& description, const TableLayout& layout, LongValueStore& longValues,
                  std::size_t inlineLongValueMax);

    // Encodes one record, writing its long values; the bytes stay valid until
    // the next call. Throws std::invalid_argument when a value does not fit
    // its column or the record does not fit a page; nothing is written then.
    std::span<const std::uint8_t> encode(std::span<const Value> values);

private:
    void encodeFixed(std::size_t index, const Value& value, std::uint8_t* at);
    void encodeVariable(std::size_t index, const Value& value);

    const TableDescription& description_;
    const TableLayout& layout_;
    LongValueStore& longValues_;
    std::size_t inlineMax_;

    std::vector<std::uint8_t> row_;
    std::vector<std::uint8_t> fixed_;
    std::vector<std::uint8_t> var_;
    std::vector<std::uint16_t> varStart_;
    std::vector<bool> present_;
    struct Pending {
        std::size_t column;
        std::size_t at;  // offset of the 12-byte field in var_
        std::vector<std::uint8_t> data;
    };
    std::vector<Pending> pending_;
    std::size_t pendingCount_ = 0;
};

}  // namespace mkmdb
