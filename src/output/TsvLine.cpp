#include "output/TsvLine.h"

namespace output {

namespace {
bool blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }
}  // namespace

std::string_view trimLine(std::string_view line) {
    std::size_t first = 0;
    while (first < line.size() && blank(line[first])) ++first;
    std::size_t last = line.size();
    while (last > first && blank(line[last - 1])) --last;
    return line.substr(first, last - first);
}

void appendLine(std::string& out, std::string_view builtLine) {
    out.append(trimLine(builtLine));
    out.append(kLineEnd);
}

}  // namespace output
