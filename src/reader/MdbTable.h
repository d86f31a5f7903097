#pragma once
// A table's definition as libmdb reads it, with the pages its usage map lists:
// read once, then shared by everything that reads the table (the reader
// keeps it; each cursor over the table holds it too).

#include <cstdint>
#include <vector>

#include "reader/Libmdb.h"
#include "reader/MdbSession.h"
#include "readerlink/Reader.h"

namespace reader {

using namespace readerlink;

class MdbTable {
public:
    // Reads the definition on `definitionPage`, walks its usage map and
    // looks at every page it lists; throws ReadError (Damaged) when the page
    // is no table definition, does not hold together, or the table owns
    // pages beyond the end of the file.
    MdbTable(MdbSession& session, std::uint32_t definitionPage);
    ~MdbTable();
    MdbTable(const MdbTable&) = delete;
    MdbTable& operator=(const MdbTable&) = delete;

    MdbTableDef* def() const { return def_; }
    std::uint32_t definitionPage() const { return definitionPage_; }
    const TableInfo& info() const { return info_; }
    // Column `index` of the definition, one of info().columns.
    const MdbColumn& column(std::size_t index) const;
    // Whether the definition is that of one of the database engine's own
    // tables (its type byte), not of a user table.
    bool systemDefinition() const { return systemDefinition_; }
    // The pages that hold the table's rows, in the order of its usage map
    // (ascending): of the pages the map lists, those that are data pages
    // naming this definition as their owner, whose slot table fits, and that
    // are no byte-for-byte copy of an earlier one.
    const std::vector<std::uint32_t>& pages() const { return pages_; }
    // The undeleted row slots of those pages: no reading of the table
    // yields more records (an overflow row counts where its slot stands).
    std::uint64_t rowSlots() const { return rowSlots_; }
    // Whether a page the usage map lists was left out of pages().
    bool pagesPassedOver() const { return pagesPassedOver_; }

private:
    void checkDefinitionPage(MdbSession& session);
    void readColumns(MdbSession& session);
    void readPages(MdbSession& session);
    std::vector<std::uint8_t> definitionBytes(MdbSession& session);
    void readIndexes(MdbSession& session);

    std::uint32_t definitionPage_;
    MdbCatalogEntry entry_{};  // libmdb's table refers to it
    MdbTableDef* def_ = nullptr;
    TableInfo info_;
    bool systemDefinition_ = false;
    std::vector<std::uint32_t> pages_;
    std::uint64_t rowSlots_ = 0;
    bool pagesPassedOver_ = false;
};

}  // namespace reader
