#include "output/CsvStream.h"

#include <algorithm>
#include <array>

namespace output {

namespace {

constexpr std::array<bool, 256> kMustQuote = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {',', '"', '\r', '\n'}) table[c] = true;
    return table;
}();

bool mustQuote(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return kMustQuote[static_cast<unsigned char>(c)]; });
}

}  // namespace

void appendCsvField(std::string& out, std::string_view text) {
    if (!mustQuote(text)) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (std::size_t at = 0;;) {
        const std::size_t quote = text.find('"', at);
        if (quote == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, quote + 1 - at));
        out.push_back('"');
        at = quote + 1;
    }
    out.push_back('"');
}

void CsvStream::formatLine(std::string& out, const std::vector<std::string>& cells) {
    if (cells.size() == 1 && cells[0].empty()) {
        out.append("\"\"");
    } else {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) out.push_back(',');
            appendCsvField(out, cells[c]);
        }
    }
    out.append("\r\n");
}

}  // namespace output
