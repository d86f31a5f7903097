#include "reader/IndexList.h"

#include <algorithm>
#include <cassert>

#include "readerlink/ByteOrder.h"
#include "readerlink/JetFormat.h"

namespace reader {

using namespace readerlink;
using namespace readerlink::format;

namespace {

void addDamage(std::string& damage, const std::string& what) {
    if (!damage.empty()) damage += "; ";
    damage += what;
}

// Whether `count` entries of `size` bytes fit from `at` on.
bool fits(std::span<const std::uint8_t> bytes, std::size_t at, std::uint64_t count, std::size_t size) {
    return at <= bytes.size() && count <= (bytes.size() - at) / size;
}

// Passes over a name (its length first) or reads it; false when it goes
// beyond the definition.
bool name(std::span<const std::uint8_t> bytes, std::size_t& at, bool jet3, TextDecoder* text, std::u16string* out) {
    const std::size_t head = jet3 ? 1 : 2;
    if (at > bytes.size() || bytes.size() - at < head) return false;
    const std::size_t length = jet3 ? bytes[at] : readU16(bytes, at);
    at += head;
    if (bytes.size() - at < length) return false;
    if (text != nullptr) text->decode(bytes.subspan(at, length), *out);
    at += length;
    return true;
}

struct RealIndex {
    std::vector<IndexColumn> columns;
    bool columnUnknown = false;  // a column number that names none of the table's columns
    std::uint8_t flags = 0;
};

}  // namespace

std::vector<Index> readIndexes(std::span<const std::uint8_t> definition, const DefinitionLayout& layout,
                               std::span<const int> columnNumbers, TextDecoder& text, std::string& damage) {
    std::vector<Index> indexes;
    const bool jet3 = layout.jet3;
    if (definition.size() < layout.columnsStart || layout.columnCount + 2 > layout.columnsStart ||
        layout.indexCount + 4 > layout.columnsStart || layout.realIndexCount + 4 > layout.columnsStart) {
        addDamage(damage, "a table definition too short for its indexes");
        return indexes;
    }
    const std::size_t columnCount = readU16(definition, layout.columnCount);
    const std::uint32_t logicalCount = readU32(definition, layout.indexCount);
    const std::uint32_t realCount = readU32(definition, layout.realIndexCount);
    if (logicalCount == 0 && realCount == 0) return indexes;
    // What comes before the indexes: a count for each real index, the
    // columns, and the columns' names.
    std::size_t at = layout.columnsStart;
    if (!fits(definition, at, realCount, layout.realIndexCounts)) {
        addDamage(damage, "more indexes than the table's definition holds");
        return indexes;
    }
    at += std::size_t{realCount} * layout.realIndexCounts;
    if (!fits(definition, at, columnCount, layout.columnEntry)) {
        addDamage(damage, "more columns than the table's definition holds");
        return indexes;
    }
    at += columnCount * layout.columnEntry;
    for (std::size_t i = 0; i < columnCount; ++i) {
        if (!name(definition, at, jet3, nullptr, nullptr)) {
            addDamage(damage, "column names beyond the table's definition");
            return indexes;
        }
    }
    const std::size_t realEntry = jet3 ? kRealIndexEntryJet3 : kRealIndexEntryJet4;
    const std::size_t logicalEntry = jet3 ? kLogicalIndexEntryJet3 : kLogicalIndexEntryJet4;
    if (!fits(definition, at, realCount, realEntry)) {
        addDamage(damage, "more indexes than the table's definition holds");
        return indexes;
    }
    std::vector<RealIndex> reals(realCount);
    const std::size_t mapAt = jet3 ? kRealIndexColumnsJet3 : kRealIndexColumnsJet4;
    const std::size_t flagsAt = jet3 ? kRealIndexFlagsJet3 : kRealIndexFlagsJet4;
    for (RealIndex& real : reals) {
        const std::span<const std::uint8_t> entry = definition.subspan(at, realEntry);
        for (std::size_t slot = 0; slot < kIndexColumnSlots; ++slot) {
            const std::uint16_t number = readU16(entry, mapAt + 3 * slot);
            if (number == kIndexNoColumn) continue;
            const auto place = std::find(columnNumbers.begin(), columnNumbers.end(), int{number});
            if (place == columnNumbers.end()) {
                real.columnUnknown = true;
                continue;
            }
            real.columns.push_back({static_cast<std::uint16_t>(place - columnNumbers.begin()),
                                    entry[mapAt + 3 * slot + 2] != kIndexAscending});
        }
        real.flags = entry[flagsAt];
        at += realEntry;
    }
    if (!fits(definition, at, logicalCount, logicalEntry)) {
        addDamage(damage, "more indexes than the table's definition holds");
        return indexes;
    }
    struct Logical {
        std::uint32_t real;
        std::uint8_t type;
    };
    std::vector<Logical> logicals(logicalCount);
    const std::size_t fieldsAt = jet3 ? kLogicalIndexFieldsJet3 : kLogicalIndexFieldsJet4;
    for (Logical& logical : logicals) {
        const std::span<const std::uint8_t> entry = definition.subspan(at + fieldsAt, logicalEntry - fieldsAt);
        logical.real = readU32(entry, kLogicalIndexRealIndex);
        logical.type = entry[kLogicalIndexType];
        at += logicalEntry;
    }
    for (std::uint32_t i = 0; i < logicalCount; ++i) {
        Index index;
        if (!name(definition, at, jet3, &text, &index.name)) {
            addDamage(damage, "the names of indexes " + std::to_string(i + 1) + " to " + std::to_string(logicalCount) +
                                  " beyond the table's definition");
            break;
        }
        const std::string which = "index " + std::to_string(i + 1) + " of " + std::to_string(logicalCount);
        const Logical& logical = logicals[i];
        if (logical.real >= realCount) {
            addDamage(damage, which + " uses a real index the definition does not have");
            continue;
        }
        const RealIndex& real = reals[logical.real];
        if (real.columnUnknown) {
            addDamage(damage, which + " names a column the table does not have");
            continue;
        }
        if (real.columns.empty()) {
            addDamage(damage, which + " has no column");
            continue;
        }
        index.columns = real.columns;
        index.primary = logical.type == kIndexTypePrimaryKey;
        index.foreign = logical.type == kIndexTypeRelationship;
        index.unique = (real.flags & kIndexUnique) != 0;
        index.ignoreNulls = (real.flags & kIndexIgnoreNulls) != 0;
        index.required = (real.flags & kIndexRequired) != 0;
        indexes.push_back(std::move(index));
    }
    return indexes;
}

}  // namespace reader
