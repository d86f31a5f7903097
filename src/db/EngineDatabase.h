#pragma once
// Opening a database through the engine as every reading of this folder
// does, and the engine's mark of a system table.

#include <cstdint>
#include <string>

#include "platform/automation/Variant.h"

namespace db {

// The database at `path` opened through `engine`, shared and read-only;
// `connect`, when not empty, is the connection text (";PWD=password").
platform::Variant openDatabase(const platform::Variant& engine, const std::string& path, const std::string& connect);

// Whether a table definition's Attributes mark a system object (bits 31 and 1).
inline bool isSystemObject(std::uint32_t attributes) { return (attributes & 0x80000002u) != 0; }

}  // namespace db
