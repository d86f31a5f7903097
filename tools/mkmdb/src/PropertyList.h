#pragma once
// A table's property list as MSysObjects.LvProp holds it (Jet 4's "MR2"
// form): the list of property names, then a block for each column that has
// properties. mkmdb writes the one property readers look for in it,
// "Required", for the columns that have it.

#include "mkmdb/Schema.h"
#include "mkmdb/Value.h"

#include <optional>

namespace mkmdb {

// The list of the table's properties; nothing when no column has one.
std::optional<Bytes> propertyList(const TableDescription& description);

}  // namespace mkmdb
