// The reader over libmdb: the catalogue is read from its table (whose
// definition is always on page 2) with the same cursor as every other table,
// and long values by following their pages directly.

#include "reader/MdbReader.h"

#include <algorithm>
#include <set>

#include "reader/DataPage.h"
#include "reader/FileHeader.h"
#include "reader/MdbCursor.h"
#include "reader/MdbSession.h"
#include "reader/MdbTable.h"
#include "readerlink/Reader.h"
#include "readerlink/TextDecoder.h"
#include "reader/UsageMap.h"

namespace reader {

using namespace readerlink;

namespace {

constexpr std::uint32_t kCatalogDefinitionPage = 2;
constexpr std::size_t kLongValueHeader = 12;
constexpr std::uint32_t kLongValueInline = 0x80000000u;
constexpr std::uint32_t kLongValueOneRow = 0x40000000u;
constexpr std::uint32_t kLongValueLength = 0x3FFFFFFFu;

std::uint32_t fieldU32(const Record& record, const FieldSpan& field) {
    return field.null || field.size < 4 ? 0 : readU32(record.bytes, field.offset);
}

class MdbReader : public Reader {
public:
    explicit MdbReader(std::shared_ptr<MdbSession> session) : session_(std::move(session)) {
        readCatalog();
    }

    const std::vector<CatalogEntry>& catalog() const override { return catalog_; }
    TextFormat textFormat() const override { return session_->textFormat(); }

    TableInfo table(const CatalogEntry& entry) override {
        checkTable(entry);
        MdbTable table(*session_, entry.definitionPage);
        TableInfo info = table.info();
        boundRecordCount(table, info);
        return info;
    }

    std::unique_ptr<Cursor> records(const CatalogEntry& entry) override {
        checkTable(entry);
        return std::make_unique<MdbCursor>(session_, std::make_unique<MdbTable>(*session_, entry.definitionPage));
    }

    std::vector<std::uint8_t> longValue(std::span<const std::uint8_t> field) override;

private:
    void readCatalog();
    void checkTable(const CatalogEntry& entry);
    void boundRecordCount(const MdbTable& table, TableInfo& info);
    std::span<const std::uint8_t> longValueRow(std::uint32_t pointer);

    std::shared_ptr<MdbSession> session_;
    std::vector<CatalogEntry> catalog_;
    std::vector<std::uint8_t> longValuePage_;
    std::set<std::uint32_t> checked_;  // definition pages of the tables checked
};

void MdbReader::readCatalog() {
    auto table = std::make_unique<MdbTable>(*session_, kCatalogDefinitionPage);
    const std::vector<Column>& columns = table->info().columns;
    auto find = [&](std::u16string_view name) -> std::size_t {
        auto it = std::find_if(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; });
        if (it == columns.end()) session_->damaged("a catalogue without its columns");
        return static_cast<std::size_t>(it - columns.begin());
    };
    const std::size_t id = find(u"Id");
    const std::size_t name = find(u"Name");
    const std::size_t type = find(u"Type");
    const std::size_t flags = find(u"Flags");

    TextDecoder text(session_->textFormat());
    MdbCursor cursor(session_, std::move(table));
    Record record;
    while (cursor.next(record)) {
        const FieldSpan& nameField = record.fields[name];
        const FieldSpan& typeField = record.fields[type];
        if (nameField.null || typeField.null || typeField.size < 2) continue;
        CatalogEntry entry;
        text.decode(std::span(record.bytes).subspan(nameField.offset, nameField.size), entry.name);
        entry.type = static_cast<std::int16_t>(readU16(record.bytes, typeField.offset));
        entry.flags = fieldU32(record, record.fields[flags]);
        entry.definitionPage = fieldU32(record, record.fields[id]) & 0x00FFFFFFu;
        catalog_.push_back(std::move(entry));
    }
}

// A file cut short still has its catalogue, but its tables own pages beyond
// its end: a table's definition and page usage are checked before the table
// is first read. (Listing the tables reads the catalogue alone, so that a
// database of thousands of tables opens quickly.)
void MdbReader::checkTable(const CatalogEntry& entry) {
    if (!checked_.insert(entry.definitionPage).second) return;
    MdbTable table(*session_, entry.definitionPage);
    UsageMap pages(table.usageMap(), session_->pageSize(),
                   [this](std::uint32_t page, std::vector<std::uint8_t>& out) { session_->copyPage(page, out); });
    while (auto page = pages.next())
        if (*page >= session_->pageCount()) session_->damaged("a table owning pages beyond the end of the file");
}

// The definition's record count sizes the window's grid, so it is checked
// against the table's pages first: each can hold a bounded number of rows.
// A count above that is damage; the table's records are then counted in
// its row slots (the records a cursor visits), which bounds the count by
// the file.
void MdbReader::boundRecordCount(const MdbTable& table, TableInfo& info) {
    const auto readPage = [this](std::uint32_t page, std::vector<std::uint8_t>& out) { session_->copyPage(page, out); };
    std::uint64_t pages = 0;
    for (UsageMap map(table.usageMap(), session_->pageSize(), readPage); map.next();) ++pages;
    const std::uint64_t most = pages * DataPage::mostRecords(session_->pageSize(), session_->rowCountOffset());
    constexpr std::uint64_t kMostCount = 0x7FFFFFFF;
    if (info.recordCount <= std::min(most, kMostCount)) return;
    info.damaged = true;
    std::uint64_t records = 0;
    std::vector<std::uint8_t> bytes;
    for (UsageMap map(table.usageMap(), session_->pageSize(), readPage); auto page = map.next();) {
        session_->copyPage(*page, bytes);
        const DataPage data(bytes, session_->rowCountOffset());
        if (!data.isData() || data.owner() != table.definitionPage() || !data.slotTableFits()) continue;
        for (unsigned i = 0; i < data.slotCount(); ++i)
            if (!data.slot(i).deleted) ++records;
    }
    info.recordCount = static_cast<std::uint32_t>(std::min(records, kMostCount));
}

std::span<const std::uint8_t> MdbReader::longValueRow(std::uint32_t pointer) {
    const RowPointer at = rowPointer(pointer);
    session_->copyPage(at.page, longValuePage_);
    DataPage page(longValuePage_, session_->rowCountOffset());
    const RowSlot slot = page.slot(at.slot);
    if (!page.isData() || !slot.valid) session_->damaged("a long value that cannot be found");
    return std::span<const std::uint8_t>(longValuePage_).subspan(slot.start, slot.end - slot.start);
}

// A long value starts with its length and two flags: the value follows in
// the field itself, or fills one row elsewhere, or runs through a chain of
// rows each starting with a pointer to the next.
std::vector<std::uint8_t> MdbReader::longValue(std::span<const std::uint8_t> field) {
    if (field.size() < kLongValueHeader) session_->damaged("a long value without its reference");
    const std::uint32_t word = readU32(field, 0);
    const std::uint32_t length = word & kLongValueLength;
    // A value is never longer than the file could hold; a long one is
    // refused before anything is built.
    if (!(word & kLongValueInline) &&
        length > std::uint64_t{session_->pageSize()} * session_->pageCount())
        session_->damaged("a long value longer than the file");
    if (length > kMostValueBytes)
        throw ReadError(ReadFailure::ValueTooLarge, session_->path() + ": a value of " + std::to_string(length) + " bytes");
    if (word & kLongValueInline) {
        if (length > field.size() - kLongValueHeader) session_->damaged("a long value longer than its field");
        return std::vector<std::uint8_t>(field.begin() + kLongValueHeader, field.begin() + kLongValueHeader + length);
    }
    std::uint32_t pointer = readU32(field, 4);
    if (word & kLongValueOneRow) {
        std::span<const std::uint8_t> row = longValueRow(pointer);
        if (row.size() < length) session_->damaged("a long value longer than its row");
        return std::vector<std::uint8_t>(row.begin(), row.begin() + length);
    }
    std::vector<std::uint8_t> value;
    value.reserve(length);
    // A chain that comes back to a row it has visited would never end.
    std::set<std::uint32_t> visited;
    while (value.size() < length) {
        if (!visited.insert(pointer).second) session_->damaged("a long value whose rows run in a loop");
        std::span<const std::uint8_t> row = longValueRow(pointer);
        const std::size_t take = row.size() < 4 ? 0 : std::min<std::size_t>(row.size() - 4, length - value.size());
        if (take == 0) session_->damaged("a long value row without bytes");
        value.insert(value.end(), row.begin() + 4, row.begin() + 4 + static_cast<std::ptrdiff_t>(take));
        pointer = readU32(row, 0);
        if (value.size() < length && pointer == 0) session_->damaged("a long value shorter than its length");
    }
    return value;
}

}  // namespace

std::unique_ptr<Reader> openReader(const std::string& path, std::u16string_view password) {
    const FileHeader header = probeDatabaseFile(path, password);
    return std::make_unique<MdbReader>(std::make_shared<MdbSession>(path, header));
}

}  // namespace reader
