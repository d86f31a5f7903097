#pragma once
// The catalogue table MSysObjects, whose definition is always on page 2, and
// the system objects the product puts in every database.

#include "mkmdb/Schema.h"
#include "mkmdb/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mkmdb {

inline constexpr std::uint32_t CatalogDefinitionPage = 2;
inline constexpr std::int32_t RootContainerId = 0x0F000000;
inline constexpr std::int32_t TablesContainerId = 0x0F000001;
inline constexpr std::int32_t DatabasesContainerId = 0x0F000002;

// One row of MSysObjects.
struct CatalogRow {
    std::int32_t id = 0;
    std::int32_t parentId = 0;
    std::u16string name;
    int type = objtype::Table;
    std::uint32_t flags = 0;
    std::optional<std::u16string> database, connect, foreignName;
    std::optional<Bytes> properties;  // LvProp: the table's property list
};

TableDescription catalogTableDescription();
// The record of `row` in MSysObjects, dated `date`.
std::vector<Value> catalogRecord(const CatalogRow& row, double date);

// The system tables every database of the product has besides MSysObjects,
// with their catalogue flags.
std::vector<TableDescription> standardSystemTables();
// Containers and database objects the product lists before the tables, and
// those it lists after them.
std::vector<CatalogRow> leadingSystemObjects();
std::vector<CatalogRow> trailingSystemObjects();

}  // namespace mkmdb
