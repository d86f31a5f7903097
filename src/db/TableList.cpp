// The list of the database's user tables.

#include "db/TableList.h"

#include "db/TableReading.h"
#include "platform/errors/Exception.h"

namespace db {

namespace {
// The engine's code for a database password that is missing or wrong
// (error 3031 as an automation code).
constexpr std::int32_t kPasswordRefused = static_cast<std::int32_t>(0x800A0000u | 3031u);
}  // namespace

void readTableList(const std::string& path, const std::string& connect, std::vector<std::string>& names,
                   platform::Work& work) {
    forEachUserTable(
        path,
        [&names, &work](std::string&& name) {
            names.push_back(std::move(name));
            work.step(static_cast<long long>(names.size()));
        },
        connect);
}

bool isPasswordRefused(const std::exception& error) {
    const auto* ole = dynamic_cast<const platform::EOleException*>(&error);
    return ole != nullptr && ole->code() == kPasswordRefused;
}

}  // namespace db
