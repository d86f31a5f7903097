#pragma once
// Runs an mdbtools command and gives what it printed, for the tests that let
// those tools read what the writer wrote.

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace mkmdbtest {

// Standard output of `command`; standard error dropped, or kept after it.
inline std::string run(const std::string& command, bool withErrors = false) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + (withErrors ? " 2>&1" : " 2>/dev/null")).c_str(), "r"),
                                               pclose);
    std::string out;
    if (!pipe) return out;
    std::array<char, 4096> buf;
    while (const std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
    return out;
}

inline bool haveTools() { return run("command -v mdb-export") != ""; }

// mdb-prop's listing as blocks: the name of each block ("(none)" for the
// table's own) to its properties and their texts.
using PropertyBlocks = std::map<std::string, std::map<std::string, std::string>>;

inline PropertyBlocks propertyBlocks(const std::string& listing) {
    PropertyBlocks blocks;
    std::istringstream in(listing);
    std::string line, block;
    while (std::getline(in, line)) {
        if (line.rfind("name: ", 0) == 0) {
            block = line.substr(6);
            blocks[block];
        } else if (!line.empty() && line[0] == '\t') {
            const auto colon = line.find(": ");
            if (colon != std::string::npos) blocks[block][line.substr(1, colon - 1)] = line.substr(colon + 2);
        }
    }
    return blocks;
}

}  // namespace mkmdbtest
