// The list of the database's user tables.

#include "db/TableList.h"

#include "db/TableReading.h"

namespace db {

void readTableList(const std::string& path, std::vector<std::string>& names, platform::Work& work) {
    forEachUserTable(path, [&names, &work](std::string&& name) {
        names.push_back(std::move(name));
        work.step(static_cast<long long>(names.size()));
    });
}

}  // namespace db
