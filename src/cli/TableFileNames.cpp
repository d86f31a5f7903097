#include "cli/TableFileNames.h"

#include <set>

#include "platform/text/CaseFolding.h"
#include "platform/text/CodePage.h"

namespace cli {

namespace {

std::string escaped(std::string_view name) {
    std::string out;
    for (char c : name) {
        switch (c) {
        case '%': out += "%25"; break;
        case '/': out += "%2F"; break;
        case '\0': out += "%00"; break;
        default: out += c;
        }
    }
    return out;
}

// The name as a folder that ignores case compares it.
std::u16string folded(const std::string& name) { return platform::foldCase(platform::ansiToWide(name)); }

}  // namespace

std::vector<std::string> tableFileNames(const std::vector<std::string>& tables, std::string_view extension) {
    std::vector<std::string> names;
    names.reserve(tables.size());
    for (const std::string& table : tables) names.push_back(escaped(table));

    // Each name is first taken by the first table that has it; the tables
    // after it that have the same name but for case are numbered after.
    std::set<std::u16string> taken;
    std::vector<bool> numbered(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) numbered[i] = !taken.insert(folded(names[i])).second;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!numbered[i]) continue;
        for (int n = 2;; ++n) {
            std::string candidate = names[i] + "~" + std::to_string(n);
            if (taken.insert(folded(candidate)).second) {
                names[i] = std::move(candidate);
                break;
            }
        }
    }
    for (std::string& name : names) name += extension;
    return names;
}

}  // namespace cli
