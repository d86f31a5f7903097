#include "platform/text/CaseFolding.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace platform {

namespace {

struct Folding {
    char32_t from;
    char16_t to[2];
    std::uint8_t units;
};

constexpr Folding kFoldings[] = {
#include "tabulon_casefold.inc"
};

bool isHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

std::u16string foldCase(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x41) {
            out += unit;
            continue;
        }
        char32_t c = unit;
        std::size_t units = 1;
        if (isHigh(unit) && i + 1 < text.size() && isLow(text[i + 1])) {
            c = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            units = 2;
        }
        const auto found = std::lower_bound(std::begin(kFoldings), std::end(kFoldings), c,
                                            [](const Folding& f, char32_t code) { return f.from < code; });
        if (found != std::end(kFoldings) && found->from == c) {
            out.append(found->to, found->units);
        } else {
            out.append(text.substr(i, units));
        }
        i += units - 1;
    }
    return out;
}

}  // namespace platform
