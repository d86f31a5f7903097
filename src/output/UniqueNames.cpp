#include "output/UniqueNames.h"

#include <set>

namespace output {

std::u16string cutName(const std::u16string& name, std::size_t units) {
    if (name.size() <= units) return name;
    if (units > 0 && name[units - 1] >= 0xD800 && name[units - 1] <= 0xDBFF) --units;
    return name.substr(0, units);
}

void makeNamesUnique(std::vector<std::u16string>& names, NameKey key, std::size_t mostUnits,
                     const std::vector<std::u16string>& reserved) {
    // Each name is first taken by the first of the list that has it; the
    // later ones that are the same for the target are numbered after.
    std::set<std::u16string> taken;
    for (const std::u16string& name : reserved) taken.insert(key(name));
    std::vector<bool> numbered(names.size(), false);
    for (std::size_t i = 0; i < names.size(); ++i) numbered[i] = !taken.insert(key(names[i])).second;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!numbered[i]) continue;
        for (int n = 2;; ++n) {
            std::u16string suffix = u"~";
            for (const char digit : std::to_string(n)) suffix.push_back(static_cast<char16_t>(digit));
            std::u16string candidate = cutName(names[i], mostUnits - suffix.size()) + suffix;
            if (taken.insert(key(candidate)).second) {
                names[i] = std::move(candidate);
                break;
            }
        }
    }
}

}  // namespace output
