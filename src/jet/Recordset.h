#pragma once
// A record set over one table: it reads one record at a time, in the order
// of the table's row slots, and decodes each record once as it arrives.

#include <memory>
#include <string_view>

#include "jet/DatabaseState.h"
#include "platform/automation/Variant.h"

namespace jet {

// Opens a record set on the table `name`, at its first record. Every record
// set reads the table itself, whatever type the caller asks for.
platform::Variant openRecordset(const std::shared_ptr<DatabaseState>& db, std::u16string_view name);
// Opens a record set on the table of that catalogue entry (a table
// definition's own OpenRecordset).
platform::Variant openRecordset(const std::shared_ptr<DatabaseState>& db, const CatalogEntry& entry);

}  // namespace jet
