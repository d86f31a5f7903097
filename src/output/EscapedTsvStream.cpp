#include "output/EscapedTsvStream.h"

#include <array>

#include "output/TsvLine.h"

namespace output {

namespace {

// The letter after the backslash for each byte that is escaped; 0 for the rest.
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> table{};
    table['\t'] = 't';
    table['\r'] = 'r';
    table['\n'] = 'n';
    table['\\'] = '\\';
    return table;
}();

}  // namespace

void appendEscapedField(std::string& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char letter = kEscapes[static_cast<unsigned char>(text[i])];
        if (letter == 0) continue;
        out.append(text.substr(start, i - start));
        out.push_back('\\');
        out.push_back(letter);
        start = i + 1;
    }
    out.append(text.substr(start));
}

void EscapedTsvStream::formatLine(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) out.push_back('\t');
        if (isNull(c)) {
            out.append(cells[c]);
        } else {
            appendEscapedField(out, cells[c]);
        }
    }
    out.append(kLineEnd);
}

}  // namespace output
