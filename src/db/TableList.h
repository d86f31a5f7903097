#pragma once
// The list of the database's user tables, as the window shows it.

#include <string>
#include <vector>

#include "platform/work/Work.h"

namespace db {

// Appends the names of the user tables of the database at `path` to
// `names`, in the engine's order, each a step of `work`. When the listing
// fails, the names read before the failure are in `names`.
void readTableList(const std::string& path, std::vector<std::string>& names, platform::Work& work);

}  // namespace db
