/*
 * Makes table names and cell texts fit for an Excel workbook. sheetNames replaces what a sheet
 * name may not hold, cuts the name to length and then numbers the duplicates. appendCellText
 * escapes what the file cannot hold as it is and appends UTF-8; for a text that is too long it
 * returns false and leaves the output untouched.
 */
#include "output/WorkbookTexts.h"

#include "output/UniqueNames.h"
#include "platform/text/CaseFolding.h"
#include "platform/text/CodePage.h"

namespace output {

namespace {

// `first` is the start of a range of 0x400 units: 0xD800 for the first half of a pair, 0xDC00 for
// the second.
bool isSurrogate(char16_t c, char16_t first) { return c >= first && c <= first + 0x3FF; }

bool mayStandInSheetName(char16_t c) {
    if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) return false;
    return std::u16string_view(u"[]:*?/\\").find(c) == std::u16string_view::npos;
}

// The table's name as a sheet name, before it is made unique.
std::u16string validName(const std::u16string& table) {
    std::u16string name;
    name.reserve(table.size());
    for (const char16_t c : table) name.push_back(mayStandInSheetName(c) ? c : u'_');
    // Cut before the apostrophes are looked at, since the cut can bring one to the end of the
    // name.
    name = cutName(name, kMostSheetNameUnits);
    if (name.empty()) return u"_";
    if (name.front() == u'\'') name.front() = u'_';
    if (name.back() == u'\'') name.back() = u'_';
    return name;
}

bool isHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// Whether the text at `at` reads as an escape: "_x", four hexadecimal
// digits, "_".
bool escapeAt(std::u16string_view text, std::size_t at) {
    if (at + 7 > text.size() || text[at] != u'_' || text[at + 1] != u'x' || text[at + 6] != u'_') return false;
    for (std::size_t i = at + 2; i < at + 6; ++i)
        if (!isHexDigit(text[i])) return false;
    return true;
}

bool mustEscape(char16_t c) { return c == 0 || c == 0xFFFE || c == 0xFFFF; }

void appendUtf8(std::string& out, std::u16string_view text) {
    thread_local std::string piece;
    platform::wideToUtf8(text, piece);
    out += piece;
}

}  // namespace

std::vector<std::u16string> sheetNames(const std::vector<std::u16string>& tables) {
    std::vector<std::u16string> names;
    names.reserve(tables.size());
    for (const std::u16string& table : tables) names.push_back(validName(table));

    // Names are compared with their case folded, so a table named "HISTORY" becomes "HISTORY~2".
    makeNamesUnique(names, &platform::foldCase, kMostSheetNameUnits, {u"History"});
    return names;
}

bool appendCellText(std::string& out, std::u16string_view text) {
    if (text.size() > kMostCellTextUnits) return false;
    // A text without "_" cannot contain anything that reads as an escape, so it needs no escaped
    // copy.
    bool plain = true;
    for (const char16_t c : text)
        if (mustEscape(c) || c == u'_') {
            plain = false;
            break;
        }
    if (plain) {
        appendUtf8(out, text);
        return true;
    }
    std::u16string escaped;
    escaped.reserve(text.size() + 16);
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (mustEscape(c)) {
            static constexpr char16_t kHex[] = u"0123456789ABCDEF";
            escaped.append(u"_x");
            // Four digits, highest first: 0xFFFE becomes "_xFFFE_".
            for (int shift = 12; shift >= 0; shift -= 4) escaped.push_back(kHex[(c >> shift) & 0xF]);
            escaped.push_back(u'_');
        } else if (escapeAt(text, i)) {
            // Only the "_" is replaced and the rest is copied by the next rounds: "_x0041_"
            // becomes "_x005F_x0041_", which reads back as the literal text and not as "A".
            escaped.append(u"_x005F_");
        } else {
            escaped.push_back(c);
        }
    }
    // A pair counts as one character and a lone half as one; an escape counts with all its seven,
    // so a text within the limit before escaping can exceed it here.
    for (std::size_t i = 0; i < escaped.size(); ++i)
        if (!isSurrogate(escaped[i], 0xDC00) || i == 0 || !isSurrogate(escaped[i - 1], 0xD800)) ++characters;
    // libxlsxwriter counts the characters of the text it is given.
    if (characters > kMostCellTextUnits) return false;
    appendUtf8(out, escaped);
    return true;
}

}  // namespace output
