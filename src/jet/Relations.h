#pragma once
// The database's Relations: each Relation with its Name, Table (the table
// referred to), ForeignTable (the table whose columns refer to it),
// Attributes (the relationship's flags as the file keeps them: DAO's
// dbRelationUnique 1, dbRelationDontEnforce 2, dbRelationUpdateCascade 256,
// dbRelationDeleteCascade 4096, 8192 for a delete that sets Null) and Fields
// (each with Name, of Table, and ForeignName, of ForeignTable), in column
// order. Found by position or by name without regard to case.

#include <memory>

#include "jet/DatabaseState.h"
#include "platform/automation/Variant.h"

namespace jet {

platform::Variant relationCollection(const std::shared_ptr<DatabaseState>& db);
platform::Variant relationItem(const std::shared_ptr<DatabaseState>& db, const platform::Variant& index);

}  // namespace jet
