#pragma once
// A table's definition as libmdb reads it: its columns and its page usage map.

#include <cstdint>
#include <vector>

#include "reader/Libmdb.h"
#include "reader/MdbSession.h"
#include "readerlink/Reader.h"

namespace reader {

using namespace readerlink;

class MdbTable {
public:
    // Reads the definition on `definitionPage`; throws ReadError (Damaged)
    // when the page is no table definition or does not hold together.
    MdbTable(MdbSession& session, std::uint32_t definitionPage);
    ~MdbTable();
    MdbTable(const MdbTable&) = delete;
    MdbTable& operator=(const MdbTable&) = delete;

    MdbTableDef* def() const { return def_; }
    std::uint32_t definitionPage() const { return definitionPage_; }
    const TableInfo& info() const { return info_; }
    const MdbColumn& column(std::size_t index) const;
    std::vector<std::uint8_t> usageMap() const;

private:
    void checkDefinitionPage(MdbSession& session) const;
    void readColumns(MdbSession& session);

    std::uint32_t definitionPage_;
    MdbCatalogEntry entry_{};  // libmdb's table refers to it
    MdbTableDef* def_ = nullptr;
    TableInfo info_;
};

}  // namespace reader
