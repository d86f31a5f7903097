#pragma once
// Reads one named section of an ELF file (a program or library of this
// machine's byte order, 32 or 64 bits).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The first `maxBytes` bytes of the section's contents (all of them when it is
// shorter); nullopt when the file cannot be read, is no such ELF file, or has
// no section of that name with contents in the file.
std::optional<std::string> readElfSection(const std::string& path, std::string_view name, std::size_t maxBytes);

}  // namespace platform
