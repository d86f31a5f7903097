#include "readerlink/TextDecoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "readerlink/JetFormat.h"

namespace readerlink {

namespace {

char16_t codeUnit(const std::uint8_t* p) { return static_cast<char16_t>(p[0] | (p[1] << 8)); }

iconv_t handle(void* p) { return static_cast<iconv_t>(p); }
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

}  // namespace

void decodeUnicodeText(std::span<const std::uint8_t> bytes, std::u16string& out) {
    out.clear();
    const std::size_t n = bytes.size();
    if (n >= 2 && bytes[0] == format::kCompressedTextMark[0] && bytes[1] == format::kCompressedTextMark[1]) {
        // At most one character per byte: written in place, then cut.
        out.resize(n);
        char16_t* to = out.data();
        bool oneByte = true;
        std::size_t i = 2;
        while (i < n) {
            if (oneByte) {
                // A run of one-byte characters, eight bytes at a time while
                // none of them is the zero that ends the run.
                while (i + 8 <= n) {
                    std::uint64_t word;
                    std::memcpy(&word, &bytes[i], sizeof word);
                    if (((word - 0x0101010101010101u) & ~word & 0x8080808080808080u) != 0) break;
                    for (std::size_t k = 0; k < 8; ++k) to[k] = static_cast<char16_t>(bytes[i + k]);
                    to += 8;
                    i += 8;
                }
                if (i == n) break;
            }
            if (bytes[i] == 0) {
                oneByte = !oneByte;
                ++i;
            } else if (oneByte) {
                *to++ = static_cast<char16_t>(bytes[i]);
                ++i;
            } else if (i + 1 < n) {
                *to++ = codeUnit(&bytes[i]);
                i += 2;
            } else {
                break;  // a lone trailing byte is no character
            }
        }
        out.resize(static_cast<std::size_t>(to - out.data()));
        return;
    }
    out.resize(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i) out[i] = codeUnit(&bytes[2 * i]);
}

TextDecoder::TextDecoder(const TextFormat& format) : unicode_(format.unicode) {
    if (!unicode_) {
        iconv_t cd = iconv_open("UTF-16LE", format.codePage.c_str());
        if (cd == kNoConverter) cd = iconv_open("UTF-16LE", "CP1252");
        if (cd != kNoConverter) converter_ = cd;
    }
}

TextDecoder::~TextDecoder() {
    if (converter_ != nullptr) iconv_close(handle(converter_));
}

void TextDecoder::decode(std::span<const std::uint8_t> bytes, std::u16string& out) {
    if (unicode_) {
        decodeUnicodeText(bytes, out);
        return;
    }
    out.clear();
    if (converter_ == nullptr) {
        for (std::uint8_t b : bytes) out.push_back(b < 0x80 ? static_cast<char16_t>(b) : u'\uFFFD');
        return;
    }
    iconv(handle(converter_), nullptr, nullptr, nullptr, nullptr);
    char buffer[1024];
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(handle(converter_), &in, &inLeft, &outPtr, &outLeft);
        const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
        for (char* p = buffer; p + 1 < outPtr; p += 2)
            out.push_back(codeUnit(reinterpret_cast<const std::uint8_t*>(p)));
        if (error == EILSEQ || error == EINVAL) {
            out.push_back(u'\uFFFD');
            ++in;
            --inLeft;
        } else if (error != 0 && error != E2BIG) {
            break;
        }
    }
}

}  // namespace readerlink
