/*
 * Converts decimals, GUIDs and strings between their text and stored forms. Decimal holds a 96-bit
 * whole number in three words plus a sign and a scale; Guid holds 16 bytes in mixed byte order;
 * u16 and utf8 translate between UTF-8 and UTF-16. Parsing reports bad input by throwing
 * std::invalid_argument, with the original text in the message for decimals and GUIDs.
 */
#include "mkmdb/Value.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace mkmdb {

namespace {
using U128 = unsigned __int128;
constexpr U128 Max96 = (U128(1) << 96) - 1;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Drops the point and counts the digits after it: "-12.50" becomes 1250 with scale 2 and the
// negative flag. Trailing zeros are kept, so toString gives back "-12.50".
Decimal Decimal::parse(std::string_view text) {
    const std::string original(text);
    Decimal d;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        d.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    U128 m = 0;
    bool digits = false, point = false;
    int scale = 0;
    for (char c : text) {
        // A second point falls through to the digit test and is refused there.
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not a decimal: " + original);
        m = m * 10 + U128(c - '0');
        // Testing after each digit keeps m below 2^96 before the next multiplication, so the
        // 128-bit arithmetic cannot overflow.
        if (m > Max96) throw std::invalid_argument("decimal out of range: " + original);
        digits = true;
        if (point) ++scale;
    }
    // Catches an empty string, a lone sign and a lone point, none of which has a digit.
    if (!digits || scale > 28) throw std::invalid_argument("not a decimal: " + original);
    d.scale = std::uint8_t(scale);
    d.hi = std::uint32_t(m >> 64);
    d.mid = std::uint32_t(m >> 32);
    d.lo = std::uint32_t(m);
    return d;
}

std::string Decimal::toString() const {
    U128 m = U128(hi) << 64 | U128(mid) << 32 | lo;
    std::string reversed;  // least significant digit first
    do {
        reversed.push_back(char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    while (reversed.size() <= scale) reversed.push_back('0');
    std::string out;
    // Zero is printed without a sign, even if it was parsed from "-0".
    if (negative && (hi != 0 || mid != 0 || lo != 0)) out.push_back('-');
    for (std::size_t i = reversed.size(); i-- > 0;) {
        out.push_back(reversed[i]);
        if (i == scale && scale != 0) out.push_back('.');
    }
    return out;
}

Guid Guid::parse(std::string_view text) {
    const std::string original(text);
    // Braces are optional but must come as a pair; the rest then has to be exactly 36 characters.
    if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        throw std::invalid_argument("not a GUID: " + original);
    std::array<std::uint8_t, 16> canonical{};  // in the order of the text
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) continue;
        const int v = hexDigit(text[i]);
        if (v < 0) throw std::invalid_argument("not a GUID: " + original);
        // Two hex digits make a byte, the first being shifted into the high half when the second
        // arrives.
        canonical[n / 2] = std::uint8_t(canonical[n / 2] << 4 | v);
        ++n;
    }
    Guid g;
    // Data1 (4 bytes), Data2 and Data3 (2 bytes each) little-endian; Data4 as is.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // Text starting 00112233-4455-6677 is stored as 33 22 11 00 55 44 77 66. The table is its own
    // inverse, which is why toString uses the same one.
    for (int i = 0; i < 16; ++i) g.bytes[std::size_t(i)] = canonical[std::size_t(order[i])];
    return g;
}

std::string Guid::toString() const {
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string out = "{";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02X", bytes[std::size_t(order[i])]);
        out += buf;
    }
    return out + "}";
}

std::u16string u16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The leading bits of the first byte tell how many bytes follow; a continuation byte in
        // this place gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // Tested before the loop below, so a sequence cut off at the end of the string is never
        // read past it.
        if (extra < 0 || i + std::size_t(extra) >= s.size()) throw std::invalid_argument("malformed UTF-8");
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((c >> 6) != 2) throw std::invalid_argument("malformed UTF-8");
            // Each further byte adds six bits: E2 82 AC builds up 0x2, 0x82 and then 0x20AC.
            cp = cp << 6 | (c & 0x3F);
        }
        i += std::size_t(extra) + 1;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) throw std::invalid_argument("malformed UTF-8");
        if (cp >= 0x10000) {
            // Splits the 20 bits left into two surrogates: U+1F600 becomes D83D DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

std::string utf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate counts only with a low one right after it; the pair is joined and the
        // extra unit skipped. A surrogate on its own, also at the end of the string, throws.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            throw std::invalid_argument("unpaired surrogate");
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3F));
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

}  // namespace mkmdb
