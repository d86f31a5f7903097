#include "TableDefinition.h"

#include "TextEncoding.h"

#include <algorithm>
#include <array>
#include <vector>

namespace mkmdb {

using namespace format;

namespace {
constexpr std::uint8_t UserTable = 0x4E;
constexpr std::uint8_t SystemTable = 0x53;
constexpr std::uint8_t FlagFixed = 0x01;
constexpr std::uint8_t FlagUpdatable = 0x02;
constexpr std::uint8_t FlagAutoIncrement = 0x04;
constexpr std::uint8_t FlagAutoReplicationId = 0x40;
constexpr std::uint8_t AutoNumberInUse = 0x01;
constexpr std::uint8_t FlagCompressedText = 0x01;
constexpr std::uint16_t SortGeneral = 0x0409;
constexpr std::uint16_t NoColumn = 0xFFFF;
constexpr std::uint8_t KeyAscending = 0x01;
constexpr std::uint8_t KeyDescending = 0x00;
constexpr std::size_t RealIndexCountSize = 12;
constexpr std::size_t RealIndexSize = 52;
constexpr std::size_t LogicalIndexSize = 28;
constexpr std::uint8_t IndexFlagsAlways = 0x80;
constexpr std::uint8_t IndexPrimary = 1;
constexpr std::uint8_t IndexForeign = 2;
constexpr std::size_t PageHeader = 8;
}  // namespace

void writeTableDefinition(PageFile& file, std::uint32_t firstPage, const TableDescription& description, const TableLayout& layout,
                          std::uint32_t rowCount, const DefinitionMaps& maps) {
    // The definition as one run of bytes, as if the page header were 8 bytes
    // and the pages had no end; it is cut into pages below.
    std::vector<std::uint8_t> def(DefinitionHeaderSize, 0);
    std::uint8_t* h = def.data();
    put32(h + 12, DefinitionTag);
    put32(h + 16, rowCount);
    if (layout.autoIncrementColumn) {
        put32(h + 20, maps.nextAutoNumber);
        h[24] = AutoNumberInUse;
    }
    h[40] = description.systemTable ? SystemTable : UserTable;
    const auto columns = std::uint16_t(description.columns.size());
    put16(h + 41, columns);  // columns a record has, deleted ones included
    put16(h + 43, layout.varCount);
    put16(h + 45, columns);
    const DesignFaults& faults = description.faults;
    const auto logicalCount = std::uint32_t(description.indexes.size());
    const auto realCount = std::uint32_t(layout.realIndexes.size());
    put32(h + 47, faults.logicalIndexCount.value_or(logicalCount));
    put32(h + 51, faults.realIndexCount.value_or(realCount));
    put32(h + 55, maps.used);
    put32(h + 59, maps.free);
    for (std::uint32_t i = 0; i < realCount; ++i) {
        std::array<std::uint8_t, RealIndexCountSize> e{};
        put32(&e[4], rowCount);  // the records the index holds
        def.insert(def.end(), e.begin(), e.end());
    }

    for (std::size_t i = 0; i < description.columns.size(); ++i) {
        const Column& c = description.columns[i];
        const ColumnLayout& col = layout.columns[i];
        std::array<std::uint8_t, ColumnEntrySize> e{};
        e[0] = col.type;
        put32(&e[1], DefinitionTag);
        put16(&e[5], std::uint16_t(i));
        put16(&e[7], col.fixed ? 0 : col.varIndex);
        put16(&e[9], std::uint16_t(i + 1));
        if (c.kind == Kind::Decimal) {
            e[11] = std::uint8_t(c.precision);
            e[12] = std::uint8_t(c.scale);
        } else {
            put16(&e[11], SortGeneral);
        }
        e[15] = std::uint8_t((col.fixed ? FlagFixed : 0) | FlagUpdatable);
        if (c.autoNumber == AutoNumber::Increment) e[15] |= FlagAutoIncrement;
        if (c.autoNumber == AutoNumber::ReplicationId) e[15] |= FlagAutoReplicationId;
        if ((c.kind == Kind::Text || c.kind == Kind::Memo) && c.compressed) e[16] = FlagCompressedText;
        put16(&e[21], col.fixedOffset);
        put16(&e[23], col.length);
        def.insert(def.end(), e.begin(), e.end());
    }
    for (const Column& c : description.columns) {
        std::uint8_t len[2];
        put16(len, std::uint16_t(c.name.size() * 2));
        def.insert(def.end(), len, len + 2);
        appendPlainText(def, c.name);
    }
    for (std::uint32_t r = 0; r < realCount; ++r) {
        const RealIndexLayout& real = layout.realIndexes[r];
        std::array<std::uint8_t, RealIndexSize> e{};
        put32(&e[0], DefinitionTag);
        for (std::size_t k = 0; k < 10; ++k) {
            std::uint8_t* key = &e[4 + 3 * k];
            if (k < real.columns.size()) {
                put16(key, real.columns[k].first);
                key[2] = real.columns[k].second ? KeyDescending : KeyAscending;
            } else {
                put16(key, NoColumn);
            }
        }
        if (r == layout.realIndexOf.front() && faults.indexColumnNumber) put16(&e[4], *faults.indexColumnNumber);
        put32(&e[34], maps.indexUsed[r]);
        put32(&e[38], maps.indexRoot[r]);
        // Four bytes the format leaves unexplained, then the flags, with the
        // high bit the product sets on every index.
        e[46] = std::uint8_t(IndexFlagsAlways | real.flags);
        def.insert(def.end(), e.begin(), e.end());
    }
    for (std::uint32_t i = 0; i < logicalCount; ++i) {
        const Index& index = description.indexes[i];
        std::array<std::uint8_t, LogicalIndexSize> e{};
        put32(&e[0], DefinitionTag);
        put32(&e[4], i);
        put32(&e[8], i + 1 == logicalCount && faults.realIndexNumber ? *faults.realIndexNumber : layout.realIndexOf[i]);
        put32(&e[13], 0xFFFFFFFFu);
        if (index.link) {
            e[12] = index.link->otherIsPrimary ? IndexPrimary : IndexForeign;
            put32(&e[13], std::uint32_t(index.link->index));
            put32(&e[17], maps.linkedTablePage[i]);
            e[21] = index.link->cascadeUpdates ? 1 : 0;
            e[22] = index.link->cascadeDeletes ? 1 : 0;
        }
        e[23] = index.primary ? IndexPrimary : index.foreignKey ? IndexForeign : 0;
        def.insert(def.end(), e.begin(), e.end());
    }
    for (std::uint32_t i = 0; i < logicalCount; ++i) {
        const std::u16string& name = description.indexes[i].name;
        std::uint8_t len[2];
        put16(len, i == 0 && faults.indexNameLength ? *faults.indexNameLength : std::uint16_t(name.size() * 2));
        def.insert(def.end(), len, len + 2);
        appendPlainText(def, name);
    }
    for (std::size_t i = 0; i < description.columns.size(); ++i) {
        const Kind k = description.columns[i].kind;
        if (k != Kind::Memo && k != Kind::Ole) continue;
        std::uint8_t entry[10];
        put16(entry, std::uint16_t(i));
        put32(entry + 2, maps.longValueUsed);
        put32(entry + 6, maps.longValueFree);
        def.insert(def.end(), entry, entry + 10);
    }
    def.push_back(0xFF);
    def.push_back(0xFF);
    put32(def.data() + 8, std::uint32_t(def.size() - PageHeader));

    // Cut into pages: each page repeats the 8-byte header with its own free
    // room and the number of the next page.
    const std::size_t perPage = PageSize - PageHeader;
    const std::size_t body = def.size() - PageHeader;
    const std::size_t pages = (body + perPage - 1) / perPage;
    std::vector<std::uint32_t> numbers{firstPage};
    for (std::size_t i = 1; i < pages; ++i) numbers.push_back(file.allocate());
    for (std::size_t i = 0; i < pages; ++i) {
        std::array<std::uint8_t, PageSize> page{};
        const std::size_t from = PageHeader + i * perPage;
        const std::size_t n = std::min(perPage, def.size() - from);
        std::copy_n(def.begin() + std::ptrdiff_t(from), n, page.begin() + PageHeader);
        page[0] = PageTableDefinition;
        page[1] = 0x01;
        put16(page.data() + 2, std::uint16_t(perPage - n));
        put32(page.data() + 4, i + 1 < pages ? numbers[i + 1] : 0);
        file.write(numbers[i], page.data());
    }
}

}  // namespace mkmdb
