// A grid of cell texts built from bytes (a byte of column count, then cells
// each as a length byte and that many bytes), made into export lines; each
// line must be its built text less bytes 0x00 to 0x20 at both ends, then
// CR LF.

#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "inputs/FuzzInputs.h"
#include "output/TsvLine.h"

namespace fuzzing {

namespace {

bool isTrimmed(unsigned char c) { return c <= 0x20; }

[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "export line rule broken: %s\n", what);
    std::abort();
}

// Checks that `line` (without its CR LF) is `built` less its trimmed ends.
void checkLine(std::string_view built, std::string_view line) {
    const std::size_t at = built.find(line);
    if (at == std::string_view::npos) broken("the line is not part of the built text");
    if (!line.empty() && (isTrimmed(line.front()) || isTrimmed(line.back()))) broken("an end was not trimmed");
    for (std::size_t i = 0; i < at; ++i)
        if (!isTrimmed(built[i])) broken("a leading byte was dropped");
    for (std::size_t i = at + line.size(); i < built.size(); ++i)
        if (!isTrimmed(built[i])) broken("a trailing byte was dropped");
    if (line.empty()) {
        for (char c : built)
            if (!isTrimmed(c)) broken("a line with text came out empty");
    }
}

}  // namespace

void tsvLinesOfBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return;
    const std::size_t columns = bytes[0] % 16 + 1;
    std::size_t at = 1;
    std::string out;
    while (at < bytes.size()) {
        std::string line;
        for (std::size_t c = 0; c < columns; ++c) {
            std::size_t length = at < bytes.size() ? bytes[at++] : 0;
            length = std::min(length, bytes.size() - at);
            output::appendCell(line, std::string_view(reinterpret_cast<const char*>(bytes.data() + at), length));
            at += length;
        }
        if (line.size() < columns || line.back() != '\t') broken("a cell without its TAB");
        const std::size_t before = out.size();
        output::appendLine(out, line);
        std::string_view added = std::string_view(out).substr(before);
        if (added.size() < output::kLineEnd.size() || !added.ends_with(output::kLineEnd)) broken("a line without its CR LF");
        added.remove_suffix(output::kLineEnd.size());
        checkLine(line, added);
    }
}

}  // namespace fuzzing
