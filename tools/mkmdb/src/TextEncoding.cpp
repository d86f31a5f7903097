/*
 * Encodes text for storage, choosing per string between plain UTF-16LE and the compressed form.
 * appendStoredText measures first and writes afterwards, so compressedSize has to follow the same
 * switching rules as its writing loop.
 */
#include "TextEncoding.h"

namespace mkmdb {

void appendPlainText(std::vector<std::uint8_t>& out, std::u16string_view text) {
    for (char16_t c : text) {
        out.push_back(std::uint8_t(c));
        out.push_back(std::uint8_t(c >> 8));
    }
}

namespace {
std::size_t compressedSize(std::u16string_view text) {
    // Counts the two marker bytes. "ab" thus needs 4 bytes either way and stays plain, while "abc"
    // shrinks from 6 to 5.
    std::size_t size = 2;
    bool narrow = true;
    for (char16_t c : text) {
        const bool fits = c < 0x100;
        if (fits != narrow) {
            ++size;
            narrow = fits;
        }
        size += fits ? 1 : 2;
    }
    return size;
}

bool compressible(std::u16string_view text) {
    for (char16_t c : text)
        if ((c & 0xFF) == 0) return false;
    return true;
}
}  // namespace

void appendStoredText(std::vector<std::uint8_t>& out, std::u16string_view text, bool compress) {
    if (!compress || !compressible(text) || compressedSize(text) >= text.size() * 2) {
        appendPlainText(out, text);
        return;
    }
    out.push_back(0xFF);
    out.push_back(0xFE);
    // Text starts in one-byte mode, so a wide first character costs a switch byte at once.
    bool narrow = true;
    for (char16_t c : text) {
        const bool fits = c < 0x100;
        if (fits != narrow) {
            out.push_back(0x00);
            narrow = fits;
        }
        out.push_back(std::uint8_t(c));
        if (!fits) out.push_back(std::uint8_t(c >> 8));
    }
}

}  // namespace mkmdb
