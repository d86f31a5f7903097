#pragma once
// Names made unique in a target that does not tell some of them apart (an
// Excel workbook's sheets regardless of case, a SQLite database's tables and
// columns regardless of ASCII case): the first name of the list that has a
// name keeps it; a later one that is the same but for what the target does
// not tell apart gets "~2" (cut to make room where names have a longest
// length), "~3" and so on, taking the first number whose name no other of
// the list has.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace output {

// How the target compares names: the form in which two names it takes for
// the same are equal.
using NameKey = std::u16string (*)(std::u16string_view name);

// Makes `names` unique under `key`, none longer than `mostUnits` UTF-16
// units (the names given are no longer). `reserved` are names the target
// keeps for itself.
void makeNamesUnique(std::vector<std::u16string>& names, NameKey key,
                     std::size_t mostUnits = std::numeric_limits<std::size_t>::max(),
                     const std::vector<std::u16string>& reserved = {});

// The first `units` UTF-16 units of `name`, not ending in half a pair.
std::u16string cutName(const std::u16string& name, std::size_t units);

}  // namespace output
