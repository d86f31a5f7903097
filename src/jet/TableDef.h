#pragma once
// Table definitions of an open database: Name, Attributes (the catalogue's
// flag word), Fields (its columns in column order, each with its Name) and
// OpenRecordset (a record set on the table itself, as the database's
// OpenRecordset opens one on a table named), and the engine's own
// OpenAhead (a record set on it will be opened next: its reader
// may make it ready meanwhile).

#include <memory>

#include "jet/DatabaseState.h"
#include "platform/automation/Variant.h"

namespace jet {

// The database's TableDefs collection.
platform::Variant tableDefCollection(const std::shared_ptr<DatabaseState>& db);
// One table definition by position or name (without regard to case).
platform::Variant tableDefItem(const std::shared_ptr<DatabaseState>& db, const platform::Variant& index);

}  // namespace jet
