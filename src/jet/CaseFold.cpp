#include "jet/CaseFold.h"

#include "platform/text/CaseFolding.h"

namespace jet {

namespace {

bool isAscii(std::u16string_view s) {
    for (char16_t c : s)
        if (c >= 0x80) return false;
    return true;
}

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

std::u16string foldCase(std::u16string_view name) {
    if (isAscii(name)) {
        std::u16string folded(name);
        for (char16_t& c : folded) c = asciiLower(c);
        return folded;
    }
    return platform::foldCase(name);
}

bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (isAscii(a) && isAscii(b)) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (asciiLower(a[i]) != asciiLower(b[i])) return false;
        return true;
    }
    return foldCase(a) == foldCase(b);
}

}  // namespace jet
