#pragma once
// The build's objcopy, for tests that need ELF files with or without a
// given section.

#include <string>
#include <vector>

namespace testsupport {

// Runs objcopy with `options` on `from`, writing `to`. Returns "" when it
// succeeds, otherwise its error output.
std::string objcopy(const std::vector<std::string>& options, const std::string& from, const std::string& to);

}  // namespace testsupport
