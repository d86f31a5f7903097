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
    // Reads the definition on `definitionPage` and walks its usage map;
    // throws ReadError (Damaged) when the page is no table definition, does
    // not hold together, or the table owns pages beyond the end of the file.
    MdbTable(MdbSession& session, std::uint32_t definitionPage);
    ~MdbTable();
    MdbTable(const MdbTable&) = delete;
    MdbTable& operator=(const MdbTable&) = delete;

    MdbTableDef* def() const { return def_; }
    std::uint32_t definitionPage() const { return definitionPage_; }
    const TableInfo& info() const { return info_; }
    const MdbColumn& column(std::size_t index) const;
    // The pages the usage map lists for the table, in ascending order, each
    // one within the file (whether it is a data page of the table is for its
    // reader to check).
    const std::vector<std::uint32_t>& pages() const { return pages_; }

private:
    void checkDefinitionPage(MdbSession& session) const;
    void readColumns(MdbSession& session);
    void readPages(MdbSession& session);

    std::uint32_t definitionPage_;
    MdbCatalogEntry entry_{};  // libmdb's table refers to it
    MdbTableDef* def_ = nullptr;
    TableInfo info_;
    std::vector<std::uint32_t> pages_;
};

}  // namespace reader
