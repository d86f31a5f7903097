#include "reader/MdbTable.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <set>
#include <span>
#include <unordered_map>

#include "columnkind/ColumnKind.h"
#include "reader/DataPage.h"
#include "reader/IndexList.h"
#include "reader/UsageMap.h"
#include "readerlink/JetFormat.h"
#include "readerlink/TextDecoder.h"

namespace reader {

namespace {

// libmdb gives column names in UTF-8. The reader process converts them
// itself: it is kept free of the widget library and its start-up cost. A
// malformed sequence becomes U+FFFD.
std::u16string fromUtf8(const char* text) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        char32_t c = *p;
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (more < 0) {
            out += u'\uFFFD';
            ++p;
            continue;
        }
        c &= more == 0 ? 0x7F : (0x3F >> more);
        ++p;
        int i = 0;
        for (; i < more && (*p & 0xC0) == 0x80; ++i, ++p) c = (c << 6) | (*p & 0x3F);
        if (i < more || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += u'\uFFFD';
        } else if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// A hash of a page's bytes, taken eight bytes at a time in four lanes; pages
// of the same hash are compared whole.
std::uint64_t pageHash(std::span<const std::uint8_t> bytes) {
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    std::size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + at + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * kMultiplier;
        }
    }
    std::uint64_t hash = bytes.size();
    for (; at < bytes.size(); ++at) hash = (hash ^ bytes[at]) * kMultiplier;
    for (const std::uint64_t lane : lanes) hash = (hash ^ (lane >> 29) ^ lane) * kMultiplier;
    return hash;
}

}  // namespace

MdbTable::MdbTable(MdbSession& session, std::uint32_t definitionPage) : definitionPage_(definitionPage) {
    libmdb::fixOptionsForThisThread();
    checkDefinitionPage(session);
    entry_.mdb = session.handle();
    entry_.object_type = MDB_TABLE;
    entry_.table_pg = definitionPage;
    {
        libmdb::QuietStderr quiet;
        def_ = mdb_read_table(&entry_);
        if (def_ != nullptr && mdb_read_columns(def_) == nullptr) {
            mdb_free_tabledef(def_);
            def_ = nullptr;
        }
    }
    if (def_ == nullptr) session.damaged("a table definition libmdb cannot read");
    try {
        readColumns(session);
        readIndexes(session);
        readPages(session);
    } catch (...) {
        mdb_free_tabledef(def_);
        throw;
    }
}

MdbTable::~MdbTable() { mdb_free_tabledef(def_); }

// libmdb takes the page and row of the table's two usage maps from the
// definition without looking at them; they are checked here first.
void MdbTable::checkDefinitionPage(MdbSession& session) {
    std::vector<std::uint8_t> page;
    session.copyPage(definitionPage_, page);
    if (page[0] != format::kPageTableDefinition) session.damaged("no table definition where the catalogue says");
    const MdbFormatConstants& fmt = *session.handle()->fmt;
    // libmdb's offsets of the format lie within its first page bytes.
    assert(fmt.tab_num_cols_offset >= format::kTableTypeBeforeColumnCount && fmt.tab_num_cols_offset < page.size());
    systemDefinition_ = page[fmt.tab_num_cols_offset - format::kTableTypeBeforeColumnCount] == format::kTableTypeSystem;
    for (std::size_t offset : {std::size_t{fmt.tab_usage_map_offset}, std::size_t{fmt.tab_free_map_offset}}) {
        assert(offset + 4 <= page.size());
        const RowPointer map = rowPointer(readU32(page, offset));
        std::vector<std::uint8_t> mapPage;
        session.copyPage(map.page, mapPage);
        const RowSlot slot = DataPage(mapPage, session.rowCountOffset()).slot(map.slot);
        if (!slot.valid || slot.deleted || slot.moved) session.damaged("a usage map outside its page");
    }
}

void MdbTable::readColumns(MdbSession& session) {
    const unsigned count = def_->num_cols;
    if (def_->columns == nullptr || def_->columns->len != count || count > MDB_MAX_COLS)
        session.damaged("a table definition with a bad column count");
    // The format keeps a Decimal column's precision in the byte before its
    // scale; libmdb names the two fields by the offsets it reads them from.
    const MdbFormatConstants& fmt = *session.handle()->fmt;
    const bool precisionFirst = fmt.col_prec_offset < fmt.col_scale_offset;
    info_.recordCount = def_->num_rows;
    info_.storedCount = def_->num_rows;
    info_.columns.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const MdbColumn& c = column(i);
        if (c.col_num < 0 || c.col_num >= MDB_MAX_COLS || c.col_size < 0 ||
            (c.is_fixed && c.fixed_offset + c.col_size > static_cast<int>(session.pageSize())))
            session.damaged("a column definition that does not hold together");
        Column out;
        out.name = fromUtf8(c.name);
        out.kind = columnkind::kindOfFileType(static_cast<std::uint8_t>(c.col_type));
        out.size = static_cast<std::uint16_t>(c.col_size);
        out.precision = static_cast<std::uint8_t>(precisionFirst ? c.col_prec : c.col_scale);
        out.scale = static_cast<std::uint8_t>(precisionFirst ? c.col_scale : c.col_prec);
        out.autoIncrement = c.is_long_auto != 0;
        out.autoReplicationId = c.is_uuid_auto != 0;
        info_.columns.push_back(std::move(out));
    }
}

// The definition's bytes over all its pages: the first whole, each further
// one after its head. A chain that leaves the file, comes back to a page or
// reaches a page of another kind ends there, as damage of the design (the
// columns, which libmdb read, come before the indexes).
std::vector<std::uint8_t> MdbTable::definitionBytes(MdbSession& session) {
    std::vector<std::uint8_t> bytes, page;
    session.copyPage(definitionPage_, bytes);
    std::set<std::uint32_t> visited{definitionPage_};
    std::uint32_t next = readU32(bytes, format::kDefinitionNextPage);
    while (next != 0) {
        if (next >= session.pageCount() || !visited.insert(next).second) {
            info_.designDamage = "a table definition whose pages do not chain";
            break;
        }
        session.copyPage(next, page);
        if (page[0] != format::kPageTableDefinition) {
            info_.designDamage = "a table definition going on on a page that is none";
            break;
        }
        bytes.insert(bytes.end(), page.begin() + format::kDefinitionContinuedAt, page.end());
        next = readU32(page, format::kDefinitionNextPage);
    }
    return bytes;
}

void MdbTable::readIndexes(MdbSession& session) {
    const std::vector<std::uint8_t> definition = definitionBytes(session);
    const MdbFormatConstants& fmt = *session.handle()->fmt;
    DefinitionLayout layout;
    layout.jet3 = session.jet3();
    layout.columnCount = fmt.tab_num_cols_offset;
    layout.indexCount = fmt.tab_num_idxs_offset;
    layout.realIndexCount = fmt.tab_num_ridxs_offset;
    layout.columnsStart = fmt.tab_cols_start_offset;
    layout.realIndexCounts = fmt.tab_ridx_entry_size;
    layout.columnEntry = fmt.tab_col_entry_size;
    std::vector<int> numbers;
    for (std::size_t i = 0; i < info_.columns.size(); ++i) numbers.push_back(column(i).col_num);
    TextDecoder text(session.textFormat());
    std::string damage = info_.designDamage;
    info_.indexes = reader::readIndexes(definition, layout, numbers, text, damage);
    info_.designDamage = std::move(damage);
}

const MdbColumn& MdbTable::column(std::size_t index) const {
    assert(index < def_->columns->len);
    return *static_cast<const MdbColumn*>(g_ptr_array_index(def_->columns, index));
}

// A file cut short still has its catalogue, but its tables own pages beyond
// its end: every page the map lists is checked before the table is read.
// Each is looked at once, here: one that is no data page of this table
// (another table's, a zeroed one), whose slot table does not fit, or that
// repeats an earlier page of the table byte for byte (a page copied over
// another, whose records would otherwise come twice) is left out; the row
// slots of the others bound every count of the table's records.
void MdbTable::readPages(MdbSession& session) {
    std::vector<std::uint8_t> map;
    if (def_->usage_map != nullptr) map.assign(def_->usage_map, def_->usage_map + def_->map_sz);
    UsageMap usage(std::move(map), session.pageSize(),
                   [&session](std::uint32_t page, std::vector<std::uint8_t>& out) { session.copyPage(page, out); });
    std::vector<std::uint32_t> listed;
    while (auto page = usage.next()) {
        if (*page >= session.pageCount()) session.damaged("a table owning pages beyond the end of the file");
        listed.push_back(*page);
    }
    std::vector<std::uint8_t> earlier;
    std::unordered_map<std::uint64_t, std::uint32_t> byHash;  // the first page with that hash of its bytes
    session.visitPages(listed, [&](std::uint32_t page, std::span<const std::uint8_t> bytes) {
        const DataPage data(bytes, session.rowCountOffset());
        bool take = data.isData() && data.owner() == definitionPage_ && data.slotTableFits();
        if (take) {
            const auto [first, inserted] = byHash.emplace(pageHash(bytes), page);
            if (!inserted) {
                session.copyPage(first->second, earlier);
                take = !std::equal(bytes.begin(), bytes.end(), earlier.begin(), earlier.end());
            }
        }
        if (!take) {
            pagesPassedOver_ = true;
            return;
        }
        rowSlots_ += data.liveSlots();
        pages_.push_back(page);
    });
}

}  // namespace reader
