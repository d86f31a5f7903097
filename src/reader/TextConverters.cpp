#include "reader/TextConverters.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <vector>

namespace reader {

namespace {

// The ANSI code pages of Windows: Thai, Japanese, Simplified Chinese,
// Korean, Traditional Chinese, then Central European to Vietnamese.
constexpr std::array<std::uint16_t, 14> kWindowsCodePages = {874,  932,  936,  949,  950,  1250, 1251,
                                                             1252, 1253, 1254, 1255, 1256, 1257, 1258};

}  // namespace

void loadTextConverters() {
    // A converter kept open keeps its libraries loaded; another one over
    // the same character sets (the other direction, to UTF-8) then finds
    // them there. Never closed.
    static const std::vector<iconv_t> kept = [] {
        std::vector<iconv_t> converters{iconv_open("UTF-8", "UTF-16LE")};
        for (const std::uint16_t codePage : kWindowsCodePages)
            converters.push_back(iconv_open("UTF-16LE", ("CP" + std::to_string(codePage)).c_str()));
        return converters;
    }();
    (void)kept;
}

std::string storedCodePage(std::uint16_t codePage) {
    const bool known =
        std::find(kWindowsCodePages.begin(), kWindowsCodePages.end(), codePage) != kWindowsCodePages.end();
    return "CP" + std::to_string(known ? codePage : 1252);
}

}  // namespace reader
