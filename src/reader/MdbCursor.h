#pragma once
// Records of a table in the order of its row slots, page by page: a record
// whose bytes were moved to another page is read where its slot stands;
// deleted slots, and the moved bytes at their new place, are passed over.
// A page listed for the table that is no data page of it, and a record that
// cannot be found or does not hold together, are passed over too, and the
// cursor is then damaged().

#include <memory>
#include <optional>
#include <vector>

#include "reader/Libmdb.h"
#include "reader/MdbSession.h"
#include "reader/MdbTable.h"
#include "readerlink/Reader.h"
#include "reader/UsageMap.h"

namespace reader {

using namespace readerlink;

class MdbCursor : public Cursor {
public:
    MdbCursor(std::shared_ptr<MdbSession> session, std::unique_ptr<MdbTable> table);
    bool next(Record& record) override;
    bool damaged() const override { return damaged_; }

private:
    const std::uint8_t* loadTablePage(std::uint32_t page);
    void readRecord(const std::uint8_t* page, std::uint32_t start, std::uint32_t end, Record& record);
    bool rowLayoutFits(const std::uint8_t* page, std::uint32_t start, std::uint32_t size, unsigned& rowColumns) const;

    std::shared_ptr<MdbSession> session_;
    std::unique_ptr<MdbTable> table_;
    UsageMap pages_;
    std::optional<std::uint32_t> page_;
    unsigned slot_ = 0;
    std::vector<MdbField> fields_;
    bool damaged_ = false;
};

}  // namespace reader
