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

void endLine(std::string& out, std::size_t lineStart) {
    const std::string_view kept = trimLine(std::string_view(out).substr(lineStart));
    const std::size_t first = static_cast<std::size_t>(kept.data() - out.data());
    // Leading blanks are rare: the kept bytes move down only then.
    if (first != lineStart) out.erase(lineStart, first - lineStart);
    out.resize(lineStart + kept.size());
    out.append(kLineEnd);
}

}  // namespace output
