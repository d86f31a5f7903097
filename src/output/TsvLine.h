#pragma once
// The lines of the tab-separated export: each cell text followed by a TAB,
// the whole trimmed of bytes 0x00 to 0x20 at both ends, ended by CR LF.

#include <string>
#include <string_view>

namespace output {

constexpr std::string_view kLineEnd = "\r\n";

// Appends one cell of a line being built: its text and a TAB.
inline void appendCell(std::string& line, std::string_view cell) {
    line.append(cell);
    line.push_back('\t');
}

// Trims bytes 0x00 to 0x20 at both ends of a line.
std::string_view trimLine(std::string_view line);

// Appends a built line to the output: trimmed, then CR LF.
void appendLine(std::string& out, std::string_view builtLine);

}  // namespace output
