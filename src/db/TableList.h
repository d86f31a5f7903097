#pragma once
// The list of the database's user tables, as the window shows it.

#include <exception>
#include <string>
#include <vector>

#include "platform/work/Work.h"

namespace db {

// Appends the names of the user tables of the database at `path` to
// `names`, in the engine's order, each a step of `work`; `connect` is the
// engine's connection text (the database's password), empty for none. When
// the listing fails, the names read before the failure are in `names`.
void readTableList(const std::string& path, const std::string& connect, std::vector<std::string>& names,
                   platform::Work& work);

// Whether `error` is the engine's refusal of a database password: none was
// given for a database that has one, or the one given is not right.
bool isPasswordRefused(const std::exception& error);

}  // namespace db
