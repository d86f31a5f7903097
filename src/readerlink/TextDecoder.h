#pragma once
// Text as the file stores it, into UTF-16.

#include <cstdint>
#include <span>
#include <string>

#include "readerlink/Reader.h"

namespace readerlink {

// UTF-16 little endian, or, after the marker bytes FF FE, the format's
// compressed form: runs of one byte per character (the character's low byte,
// high byte zero) and runs of two bytes per character, a zero byte switching
// from one to the other, starting with one byte per character.
void decodeUnicodeText(std::span<const std::uint8_t> bytes, std::u16string& out);

class TextDecoder {
public:
    explicit TextDecoder(const TextFormat& format);
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // Replaces `out` with the text of `bytes`. A byte sequence that the code
    // page does not define becomes U+FFFD.
    void decode(std::span<const std::uint8_t> bytes, std::u16string& out);

private:
    bool unicode_;
    void* converter_ = nullptr;  // iconv handle for a code page
};

}  // namespace readerlink
