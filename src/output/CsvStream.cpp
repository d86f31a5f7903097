#include "output/CsvStream.h"

#include <algorithm>

namespace output {

namespace {

std::array<bool, 256> quoteTable(char delimiter) {
    std::array<bool, 256> table{};
    for (char c : {delimiter, '"', '\r', '\n'}) table[static_cast<unsigned char>(c)] = true;
    return table;
}

bool holdsAny(const std::array<bool, 256>& table, std::string_view text) {
    return std::any_of(text.begin(), text.end(), [&](char c) { return table[static_cast<unsigned char>(c)]; });
}

void appendQuoted(std::string& out, std::string_view text) {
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

}  // namespace

bool usableCsvDelimiter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte != 0 && byte < 0x80 && c != '"' && c != '\r' && c != '\n';
}

CsvStream::CsvStream(Write write, RecordOptions options, CsvOptions csv)
    : RecordStream(std::move(write), std::move(options)), csv_(csv), mustQuote_(quoteTable(csv.delimiter)) {}

bool CsvStream::mustQuote(std::string_view text) const { return holdsAny(mustQuote_, text); }

void CsvStream::appendField(std::string& out, std::string_view text, bool quote) const {
    if (quote || mustQuote(text)) {
        appendQuoted(out, text);
    } else {
        out.append(text);
    }
}

void CsvStream::formatLine(std::string& out, const std::vector<std::string>& cells) {
    if (cells.size() == 1 && cells[0].empty()) {
        out.append("\"\"");
    } else {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) out.push_back(csv_.delimiter);
            const bool quote = csv_.quoteText && (inHeader() || (db::isTextType(fieldType(c)) && !isNull(c)));
            appendField(out, cells[c], quote);
        }
    }
    out.append("\r\n");
}

}  // namespace output
