#include "reader/MdbCursor.h"

#include <cassert>

#include "reader/DataPage.h"

namespace reader {

namespace {
// Moved records are followed this far; a longer chain is taken for damage.
constexpr int kMaxMoves = 8;
}  // namespace

MdbCursor::MdbCursor(std::shared_ptr<MdbSession> session, std::shared_ptr<const MdbTable> table)
    : session_(std::move(session)), table_(std::move(table)), fields_(table_->info().columns.size()) {}

// Loads a page of this table; null when the page is no data page of it.
const std::uint8_t* MdbCursor::loadTablePage(std::uint32_t page) {
    const std::uint8_t* bytes = session_->loadPage(page);
    DataPage data({bytes, session_->pageSize()}, session_->rowCountOffset());
    if (!data.isData() || data.owner() != table_->definitionPage()) return nullptr;
    return bytes;
}

bool MdbCursor::next(Record& record) {
    libmdb::fixOptionsForThisThread();
    for (;;) {
        if (!page_) {
            if (nextPage_ == table_->pages().size()) return false;
            page_ = table_->pages()[nextPage_++];
            slot_ = 0;
        }
        const std::uint8_t* bytes = loadTablePage(*page_);
        if (bytes == nullptr) {
            damaged_ = true;
            page_.reset();
            continue;
        }
        DataPage page({bytes, session_->pageSize()}, session_->rowCountOffset());
        if (slot_ == 0 && !page.slotTableFits()) {
            damaged_ = true;
            page_.reset();
            continue;
        }
        if (slot_ >= page.slotCount()) {
            page_.reset();
            continue;
        }
        RowSlot slot = page.slot(slot_++);
        if (slot.deleted) continue;
        try {
            for (int moves = 0; slot.valid && slot.moved; ++moves) {
                if (moves == kMaxMoves || slot.end - slot.start < 4)
                    session_->damaged("a moved record that cannot be found");
                assert(slot.start + 4 <= slot.end && slot.end <= session_->pageSize());
                const std::uint32_t pointer = readU32({bytes, session_->pageSize()}, slot.start);
                // Each moved record has one slot that points to it.
                if (!movedTo_.insert(pointer).second) session_->damaged("a moved record pointed to twice");
                const RowPointer to = rowPointer(pointer);
                bytes = loadTablePage(to.page);
                if (bytes == nullptr) session_->damaged("a moved record on a page of another table");
                slot = DataPage({bytes, session_->pageSize()}, session_->rowCountOffset()).slot(to.slot);
                // The moved bytes carry the deleted mark: a record of its
                // own there would come twice.
                if (slot.valid && !slot.deleted) session_->damaged("a moved record that is a record of its own");
            }
            if (!slot.valid) session_->damaged("a record outside its page");
            readRecord(bytes, slot.start, slot.end, record);
        } catch (const ReadError& error) {
            if (error.failure() != ReadFailure::Damaged) throw;
            damaged_ = true;
            continue;
        }
        return true;
    }
}

// mdb_crack_row trusts the row's own counts; they are checked first so that
// it reads nothing outside the row.
bool MdbCursor::rowLayoutFits(const std::uint8_t* page, std::uint32_t start, std::uint32_t size,
                              unsigned& rowColumns) const {
    // Each count is read only once the row is known to hold it.
    const auto byte = [page, start, size](std::uint32_t at) {
        assert(at >= start && at - start < size);
        return static_cast<unsigned>(page[at]);
    };
    const bool jet3 = session_->jet3();
    const std::uint32_t countSize = jet3 ? 1 : 2;
    if (size < countSize) return false;
    rowColumns = jet3 ? byte(start) : byte(start) | (byte(start + 1) << 8);
    const std::uint32_t nullMask = (rowColumns + 7) / 8;
    if (size < countSize + nullMask + 1) return false;
    if (table_->def()->num_var_cols == 0) return true;
    const std::uint32_t end = start + size - 1;
    if (jet3) {
        const unsigned varColumns = byte(end - nullMask);
        const std::uint32_t jumps = (size - 1) / 256;
        return varColumns <= rowColumns && size >= 3 + nullMask + jumps + varColumns;
    }
    if (size < 6 + nullMask) return false;
    const unsigned varColumns = byte(end - nullMask - 1) | (byte(end - nullMask) << 8);
    return varColumns <= rowColumns && size >= 6 + nullMask + 2 * varColumns;
}

void MdbCursor::readRecord(const std::uint8_t* page, std::uint32_t start, std::uint32_t end, Record& record) {
    // A valid slot's bytes (DataPage::slot).
    assert(start < end && end <= session_->pageSize());
    const std::uint32_t size = end - start;
    unsigned rowColumns = 0;
    // mdb_crack_row fills a field for each of the definition's columns.
    assert(fields_.size() == table_->def()->num_cols);
    if (!rowLayoutFits(page, start, size, rowColumns) ||
        mdb_crack_row(table_->def(), static_cast<int>(start), size, fields_.data()) < 0)
        session_->damaged("a record that does not hold together");
    record.bytes.assign(page + start, page + end);
    const std::size_t count = fields_.size();
    record.fields.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const MdbColumn& column = table_->column(i);
        const MdbField& field = fields_[i];
        FieldSpan& span = record.fields[i];
        // A column added after the record was written is not in it.
        const bool inRow = static_cast<unsigned>(column.col_num) < rowColumns;
        span = FieldSpan{};
        if (column.col_type == MDB_BOOL) {
            span.null = false;
            span.flag = inRow && !field.is_null;
            continue;
        }
        if (!inRow || field.is_null) continue;
        if (field.siz < 0 || field.start < static_cast<int>(start) ||
            static_cast<std::uint32_t>(field.start) + static_cast<std::uint32_t>(field.siz) > end)
            session_->damaged("a value outside its record");
        span.null = false;
        span.offset = static_cast<std::uint32_t>(field.start) - start;
        span.size = static_cast<std::uint32_t>(field.siz);
    }
}

}  // namespace reader
