#pragma once
// A table's property list as MSysObjects.LvProp holds it (Jet 4's "MR2"
// form): the list of property names, then the table's own block (when the
// table has properties of its own), then a block for each column that has
// properties. Only the properties a description sets are written.

#include "mkmdb/Schema.h"
#include "mkmdb/Value.h"

#include <optional>

namespace mkmdb {

// The list of the table's properties; nothing when neither the table nor a
// column has one.
std::optional<Bytes> propertyList(const TableDescription& description);

}  // namespace mkmdb
