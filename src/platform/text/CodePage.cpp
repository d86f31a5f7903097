#include "platform/text/CodePage.h"

#include "platform/text/Iconv.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace platform {

namespace {

std::string g_codePage;
bool g_isUtf8 = true;
bool g_asciiCompatible = true;  // ASCII characters are their own bytes in it
bool g_fixed = false;

std::map<const char*, std::string>& literalCache() {
    static std::map<const char*, std::string> cache;
    return cache;
}

bool asciiUnchangedIn(const std::string& codePage);

void fix(const std::string& name) {
    g_codePage = name.empty() ? std::string("ANSI_X3.4-1968") : name;
    std::string upper;
    for (char c : g_codePage) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    g_isUtf8 = upper == "UTF-8" || upper == "UTF8";
    g_asciiCompatible = asciiUnchangedIn(g_codePage);
    g_fixed = true;
    literalCache().clear();
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The leading ASCII characters of `s`, written as bytes into `out`; returns
// how many there were.
std::size_t copyAsciiPrefix(std::u16string_view s, char* out) {
    std::size_t i = 0;
#ifdef __SSE2__
    // Eight characters at a time while all eight are ASCII, packed to bytes.
    for (; i + 8 <= s.size(); i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, _mm_set1_epi16(static_cast<short>(0xFF80))),
                                              _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(units, units));
    }
#endif
    // Four characters at a time while all four are ASCII.
    for (; i + 4 <= s.size(); i += 4) {
        std::uint64_t units;
        std::memcpy(&units, s.data() + i, sizeof units);
        if ((units & 0xFF80FF80FF80FF80u) != 0) break;
        for (std::size_t k = 0; k < 4; ++k) out[i + k] = static_cast<char>(s[i + k]);
    }
    while (i < s.size() && s[i] < 0x80) {
        out[i] = static_cast<char>(s[i]);
        ++i;
    }
    return i;
}

void utf16ToUtf8(std::u16string_view s, std::string& out) {
    // Most texts are ASCII: those are written in one pass without growing.
    out.resize(s.size());
    const std::size_t ascii = copyAsciiPrefix(s, out.data());
    out.resize(ascii);
    if (ascii == s.size()) return;
    out.reserve(s.size() + (s.size() - ascii) * 2);
    for (std::size_t i = ascii; i < s.size(); ++i) {
        char16_t u = s[i];
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            char32_t c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
            appendUtf8(out, c);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
}

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    utf16ToUtf8(s, out);
    return out;
}

// Whether every ASCII character converts to its own byte (not so in every
// code page: some put a yen sign at 0x5C).
bool asciiUnchangedIn(const std::string& codePage) {
    std::u16string ascii;
    for (char16_t c = 0; c < 0x80; ++c) ascii += c;
    std::string expected;
    for (char16_t c : ascii) expected += static_cast<char>(c);
    const std::string_view bytes(reinterpret_cast<const char*>(ascii.data()), ascii.size() * sizeof(char16_t));
    Iconv probe(codePage.c_str(), "UTF-16LE");
    return probe.ok() && convert(codePage.c_str(), "UTF-16LE", bytes, "?", Source::Utf16LE) == expected;
}

void ensureFixed() {
    if (!g_fixed) initCodePage();
}

}  // namespace

std::string codePageForCodeSet(const std::string& codeSet) {
    if (codeSet.empty() || codeSet == "ANSI_X3.4-1968") return "UTF-8";
    return codeSet;
}

void initCodePage() {
    if (g_fixed) return;
    const char* current = std::setlocale(LC_ALL, nullptr);
    if (current == nullptr || std::strcmp(current, "C") == 0) std::setlocale(LC_ALL, "");
    const std::string codePage = codePageForCodeSet(nl_langinfo(CODESET));
    // The system's texts (strerror, gettext) follow the character type
    // category: in UTF-8 too where the C locale has a UTF-8 variant.
    if (codePage != nl_langinfo(CODESET)) std::setlocale(LC_CTYPE, "C.UTF-8");
    fix(codePage);
}

void setCodePageForTesting(const std::string& iconvName) { fix(iconvName); }

const std::string& codePageName() {
    ensureFixed();
    return g_codePage;
}

bool codePageIsUtf8() {
    ensureFixed();
    return g_isUtf8;
}

std::string wideToAnsi(std::u16string_view text) {
    ensureFixed();
    if (g_isUtf8) return utf16ToUtf8(text);
    // ASCII is the same in every code page the locale can have (an
    // ASCII-compatible one: the locale's code sets all are).
    if (g_asciiCompatible) {
        std::string ascii(text.size(), '\0');
        if (copyAsciiPrefix(text, ascii.data()) == text.size()) return ascii;
    }
    std::string_view bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    return convert(g_codePage.c_str(), "UTF-16LE", bytes, "?", Source::Utf16LE);
}

void wideToUtf8(std::u16string_view text, std::string& out) { utf16ToUtf8(text, out); }

void wideToText(std::u16string_view text, std::string& out, TextForm form) {
    if (form == TextForm::Utf8) {
        utf16ToUtf8(text, out);
    } else {
        wideToAnsi(text, out);
    }
}

std::string ansiToText(std::string_view ansi, TextForm form) {
    ensureFixed();
    if (form == TextForm::CodePage || g_isUtf8) return std::string(ansi);
    return convert("UTF-8", g_codePage.c_str(), ansi, "\xEF\xBF\xBD", Source::Bytes);
}

void wideToAnsi(std::u16string_view text, std::string& out) {
    ensureFixed();
    if (g_isUtf8) {
        utf16ToUtf8(text, out);
        return;
    }
    if (g_asciiCompatible) {
        out.resize(text.size());
        if (copyAsciiPrefix(text, out.data()) == text.size()) return;
    }
    out = wideToAnsi(text);
}

std::string utf8ToAnsi(std::string_view utf8) {
    ensureFixed();
    if (g_isUtf8) return std::string(utf8);
    return convert(g_codePage.c_str(), "UTF-8", utf8, "?", Source::Utf8);
}

std::u16string ansiToWide(std::string_view ansi) {
    ensureFixed();
    if (g_isUtf8) return utf8ToUtf16(ansi);
    return utf8ToUtf16(convert("UTF-8", g_codePage.c_str(), ansi, "\xEF\xBF\xBD", Source::Bytes));
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t size = utf8.size();
    auto continuation = [&](std::size_t at) { return at < size && (p[at] & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < size;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        // The sequence's length, the bits of its first byte and the least
        // value it may stand for (a longer form than needed is not UTF-8).
        std::size_t length = 0;
        char32_t c = 0, least = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, c = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, c = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, c = b & 0x07, least = 0x10000;
        }
        bool whole = length > 0;
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = continuation(i + k);
            if (whole) c = (c << 6) | (p[i + k] & 0x3F);
        }
        if (whole && (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)) whole = false;
        if (!whole) {
            // One replacement for the byte; the next byte is read afresh.
            out += u'\uFFFD';
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    return out;
}

const std::string& T(const char* utf8Literal) {
    ensureFixed();
    // The window's thread and the worker thread of its long work both ask.
    static std::mutex cacheMutex;
    const std::lock_guard lock(cacheMutex);
    auto& cache = literalCache();
    auto it = cache.find(utf8Literal);
    if (it == cache.end()) it = cache.emplace(utf8Literal, utf8ToAnsi(utf8Literal)).first;
    return it->second;
}

}  // namespace platform
