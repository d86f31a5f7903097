#pragma once
// The table definition (TDEF): counts, the usage maps, one entry a column,
// the column names, the real and logical indexes and their names, and for
// each long value column where its pages are mapped. It starts on its own page and goes on over further pages when it
// is longer than one.

#include "PageFile.h"
#include "TableLayout.h"
#include "mkmdb/Schema.h"

#include <cstdint>
#include <vector>

namespace mkmdb {

struct DefinitionMaps {
    std::uint32_t used = 0;            // page << 8 | row of the records' usage map
    std::uint32_t free = 0;            // ... of the map of pages with free room
    std::uint32_t longValueUsed = 0;   // ... of the long value pages' map
    std::uint32_t longValueFree = 0;
    std::uint32_t nextAutoNumber = 0;  // the number the incrementing AutoNumber gives next
    // For each real index: page << 8 | row of the map of its pages, and its root page.
    std::vector<std::uint32_t> indexUsed, indexRoot;
    // For each logical index: the definition page of the other table of its
    // relationship (0 when it has none).
    std::vector<std::uint32_t> linkedTablePage;
};

void writeTableDefinition(PageFile& file, std::uint32_t firstPage, const TableDescription& description, const TableLayout& layout,
                          std::uint32_t rowCount, const DefinitionMaps& maps);

}  // namespace mkmdb
