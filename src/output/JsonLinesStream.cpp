#include "output/JsonLinesStream.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "output/PortableValue.h"

namespace output {

namespace {

// The escape of each byte that JSON does not take as it is in a string:
// the letter after the backslash, or 'u' for \u00XX; 0 for the rest.
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 'u';
    table['\b'] = 'b';
    table['\f'] = 'f';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['"'] = '"';
    table['\\'] = '\\';
    return table;
}();

RecordOptions jsonOptions(RecordOptions options) {
    options.portable = true;
    options.textForm = platform::TextForm::Utf8;
    options.header = false;
    return options;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t start = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const char escape = kEscapes[byte];
        if (escape == 0) continue;
        out.append(utf8.substr(start, i - start));
        out.push_back('\\');
        out.push_back(escape);
        if (escape == 'u') {
            out.append("00");
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
        start = i + 1;
    }
    out.append(utf8.substr(start));
    out.push_back('"');
}

JsonLinesStream::JsonLinesStream(Write write, RecordOptions options)
    : RecordStream(std::move(write), jsonOptions(std::move(options))) {}

void JsonLinesStream::setColumnCount(int fields) {
    RecordStream::setColumnCount(fields);
    keys_.assign(static_cast<std::size_t>(std::max(fields, 0)), std::string());
    tokens_.assign(keys_.size(), Token::Missing);
}

void JsonLinesStream::setHeader(int c, const std::string& text) {
    std::string& key = keys_[static_cast<std::size_t>(c)];
    key.clear();
    appendJsonString(key, text);
    key.push_back(':');
}

void JsonLinesStream::setValue(int c, int row, const platform::Variant& value) {
    RecordStream::setValue(c, row, value);
    using namespace platform;
    const Variant& v = valueBehindReferences(value);
    Token token = Token::String;
    switch (v.vt) {
        case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_I8:
            token = Token::Number;
            break;
        case VT_R4: token = std::isfinite(v.r4) ? Token::Floating : Token::String; break;
        case VT_R8: token = std::isfinite(v.r8) ? Token::Floating : Token::String; break;
        case VT_BOOL: token = Token::Literal; break;
        default: break;
    }
    tokens_[static_cast<std::size_t>(c)] = token;
}

void JsonLinesStream::formatLine(std::string& out, const std::vector<std::string>& cells) {
    if (keys_.empty()) out.push_back('{');
    for (std::size_t c = 0; c < keys_.size(); ++c) {
        out.push_back(c == 0 ? '{' : ',');
        out.append(keys_[c]);
        const std::string& cell = cells[c];
        const Token token = isNull(c) ? Token::Missing : tokens_[c];
        tokens_[c] = Token::Missing;
        switch (token) {
            case Token::Missing: out.append("null"); break;
            case Token::Number:
            case Token::Literal: out.append(cell); break;
            case Token::Floating:
                out.append(cell);
                if (cell.find_first_of(".e") == std::string::npos) out.append(".0");
                break;
            case Token::String: appendJsonString(out, cell); break;
        }
    }
    out.append("}\n");
}

}  // namespace output
