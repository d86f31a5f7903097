#pragma once
// Records of a table in the order of its row slots, page by page: a record
// whose bytes were moved to another page is read where its slot stands;
// deleted slots, and the moved bytes at their new place, are passed over.
// A page listed for the table that is no data page of it, and a record that
// cannot be found, does not hold together, or is reached through a second
// pointer, are passed over too, and the cursor is then damaged().

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "reader/Libmdb.h"
#include "reader/MdbSession.h"
#include "reader/MdbTable.h"
#include "readerlink/Reader.h"

namespace reader {

using namespace readerlink;

class MdbCursor : public Cursor {
public:
    // Reads the records of `table`, a definition already read (the cursor
    // reads neither it nor its usage map again).
    MdbCursor(std::shared_ptr<MdbSession> session, std::shared_ptr<const MdbTable> table);
    bool next(Record& record) override;
    bool damaged() const override { return damaged_; }

private:
    const std::uint8_t* loadTablePage(std::uint32_t page);
    void readRecord(const std::uint8_t* page, std::uint32_t start, std::uint32_t end, Record& record);
    bool rowLayoutFits(const std::uint8_t* page, std::uint32_t start, std::uint32_t size, unsigned& rowColumns) const;

    std::shared_ptr<MdbSession> session_;
    std::shared_ptr<const MdbTable> table_;
    std::size_t nextPage_ = 0;  // index in the table's pages
    std::optional<std::uint32_t> page_;
    unsigned slot_ = 0;
    std::vector<MdbField> fields_;
    std::unordered_set<std::uint32_t> movedTo_;  // the row pointers of moved records followed
    bool damaged_ = false;
};

}  // namespace reader
