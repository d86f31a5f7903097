#pragma once
// A database of the engine: its TableDefs, OpenRecordset and Close.

#include <string>

#include "platform/automation/Variant.h"

namespace jet {

// Opens the database file at `path` read-only; one with a database password
// only when `password` is that password. Throws EngineFailure.
platform::Variant openDatabase(const std::u16string& path, const std::u16string& password = {});

}  // namespace jet
