// The list of the database's user tables.

#include "db/TableList.h"

#include "db/TableReading.h"
#include "db/Failure.h"

namespace db {

void readTableList(const std::string& path, const std::string& connect, std::vector<std::string>& names,
                   platform::Work& work) {
    forEachUserTable(
        path,
        [&names, &work](std::string&& name) {
            // Added before the step, so a step that raised would leave the name in the list. Names
            // present on entry count too: after two, the first step is 3.
            names.push_back(std::move(name));
            work.step(static_cast<long long>(names.size()));
        },
        connect);
}

bool isPasswordRefused(const std::exception& error) { return failureOf(error) == Failure::Password; }

}  // namespace db
