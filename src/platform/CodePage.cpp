#include "platform/CodePage.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <cstdint>
#include <map>
#include <memory>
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

struct Iconv {
    iconv_t cd;
    Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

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

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    // Most texts are ASCII: those are written in one pass without growing.
    out.resize(s.size());
    const std::size_t ascii = copyAsciiPrefix(s, out.data());
    out.resize(ascii);
    if (ascii == s.size()) return out;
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
    return out;
}

// What the source of a conversion is, so that a sequence the target cannot
// hold is stepped over as one character.
enum class Source { Utf16LE, Utf8, Bytes };

// The length of the character that starts at `p` (at least 1, at most `left`).
std::size_t characterLength(Source source, const char* p, std::size_t left) {
    std::size_t n = 1;
    if (source == Source::Utf16LE) {
        n = 2;
        if (left >= 4) {
            char16_t hi, lo;
            std::memcpy(&hi, p, 2);
            std::memcpy(&lo, p + 2, 2);
            if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) n = 4;
        }
    } else if (source == Source::Utf8) {
        const auto lead = static_cast<unsigned char>(p[0]);
        const std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        while (n < want && n < left && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) ++n;
    }
    return std::min(n, left);
}

// Writes what returns a stateful target to its initial state to
// out[used...], growing `out`.
void shiftBack(iconv_t cd, std::string& out, std::size_t& used) {
    for (;;) {
        char* dst = out.data() + used;
        std::size_t dstLeft = out.size() - used;
        const std::size_t r = iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        used = out.size() - dstLeft;
        if (r == static_cast<std::size_t>(-1) && errno == E2BIG) {
            out.resize(out.size() * 2 + 16);
            continue;
        }
        return;
    }
}

// Appends `in` converted with `cd` to `out`. A sequence the target cannot
// hold (or the source does not define) becomes `replacement`, written in the
// target's initial state, and conversion goes on after that one character.
// Returns the number of replacements.
std::size_t convertAppend(iconv_t cd, std::string_view in, Source source, std::string_view replacement,
                          std::string& out) {
    std::size_t used = out.size();
    out.resize(used + in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t replaced = 0;
    while (srcLeft > 0) {
        char* dst = out.data() + used;
        std::size_t dstLeft = out.size() - used;
        const std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        used = out.size() - dstLeft;
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (errno == EILSEQ || errno == EINVAL) {
            const std::size_t skip = characterLength(source, src, srcLeft);
            src += skip;
            srcLeft -= skip;
            shiftBack(cd, out, used);
            if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
            std::memcpy(out.data() + used, replacement.data(), replacement.size());
            used += replacement.size();
            ++replaced;
        } else {
            break;
        }
    }
    out.resize(used);
    return replaced;
}

// Converts with iconv, "replacement" for what the target cannot hold; the
// text unchanged when iconv does not know the pair.
std::string convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                    Source source) {
    Iconv cv(to, from);
    if (!cv.ok()) return std::string(in);
    std::string out;
    convertAppend(cv.cd, in, source, replacement, out);
    std::size_t used = out.size();
    shiftBack(cv.cd, out, used);
    out.resize(used);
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

void initCodePage() {
    if (g_fixed) return;
    const char* current = std::setlocale(LC_ALL, nullptr);
    if (current == nullptr || std::strcmp(current, "C") == 0) std::setlocale(LC_ALL, "");
    fix(nl_langinfo(CODESET));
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

void wideToAnsi(std::u16string_view text, std::string& out) {
    ensureFixed();
    if (g_isUtf8 || g_asciiCompatible) {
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
    QString q = toQString(ansi);
    return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()), static_cast<std::size_t>(q.size()));
}

const std::string& T(const char* utf8Literal) {
    ensureFixed();
    auto& cache = literalCache();
    auto it = cache.find(utf8Literal);
    if (it == cache.end()) it = cache.emplace(utf8Literal, utf8ToAnsi(utf8Literal)).first;
    return it->second;
}

namespace {

// An encoding's name without case, "-" and "_" ("utf-16le" is UTF16LE).
std::string compactName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return out;
}

// The first byte at or after `i` that is not ASCII, or the end.
std::size_t asciiEnd(std::string_view text, std::size_t i) {
    const char* p = text.data();
    const std::size_t n = text.size();
    for (; i + 8 <= n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if ((word & 0x8080808080808080ull) != 0) break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
    return i;
}

// A run of ASCII this long is copied; a shorter one between other
// characters goes through iconv with them.
constexpr std::size_t kAsciiRunWorthCopying = 32;

}  // namespace

struct TextEncoder::Converter {
    Iconv iconv;
    Converter(const char* to, const char* from) : iconv(to, from) {}
};

TextEncoder::TextEncoder(const std::string& name) {
    ensureFixed();
    const std::string target = compactName(name);
    unicode_ = target == "UTF8" || target == "UTF16" || target == "UTF16LE" || target == "UTF16BE" ||
               target == "UTF32" || target == "UTF32LE" || target == "UTF32BE";
    if (!g_isUtf8) {
        toUtf8_ = std::make_unique<Converter>("UTF-8", g_codePage.c_str());
        if (!toUtf8_->iconv.ok()) throw std::invalid_argument(name);
    }
    if (target == "UTF8") {
        asciiUnchanged_ = true;
        byteOrderMark_ = "\xEF\xBB\xBF";
        return;
    }
    fromUtf8_ = std::make_unique<Converter>(name.c_str(), "UTF-8");
    if (!fromUtf8_->iconv.ok()) throw std::invalid_argument(name);

    // What the encoding makes of a few texts, each by a fresh converter.
    auto fresh = [&name](std::string_view utf8) {
        Iconv cv(name.c_str(), "UTF-8");
        std::string out;
        convertAppend(cv.cd, utf8, Source::Utf8, "", out);
        std::size_t used = out.size();
        shiftBack(cv.cd, out, used);
        out.resize(used);
        return out;
    };
    std::string ascii(128, '\0');
    for (std::size_t i = 0; i < ascii.size(); ++i) ascii[i] = static_cast<char>(i);
    asciiUnchanged_ = fresh(ascii) == ascii;
    // The bytes one more character adds leave out any mark that the
    // converter writes first.
    const std::string one = fresh("?"), two = fresh("??");
    if (two.size() > one.size() && two.compare(0, one.size(), one) == 0) replacement_ = two.substr(one.size());
    if (unicode_) {
        const std::string a = fresh("A"), aa = fresh("AA");
        const bool writesOwnMark = aa.size() < 2 * a.size();
        if (!writesOwnMark) byteOrderMark_ = fresh("\xEF\xBB\xBF");
    }
}

TextEncoder::~TextEncoder() = default;

bool TextEncoder::unchanged() const { return !toUtf8_ && !fromUtf8_; }

void TextEncoder::append(std::string_view text, std::string& out) {
    if (toUtf8_) {
        pivot_.clear();
        convertAppend(toUtf8_->iconv.cd, text, Source::Bytes, "\xEF\xBF\xBD", pivot_);
        text = pivot_;
    }
    if (!fromUtf8_) {
        out.append(text);
        return;
    }
    appendFromUtf8(text, out);
}

void TextEncoder::appendFromUtf8(std::string_view utf8, std::string& out) {
    iconv_t cd = fromUtf8_->iconv.cd;
    if (!asciiUnchanged_) {
        replacements_ += convertAppend(cd, utf8, Source::Utf8, replacement_, out);
        return;
    }
    // ASCII is copied as it is; only the other characters, with short ASCII
    // runs between them, go through iconv. (ASCII bytes never lie inside a
    // UTF-8 sequence.)
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const std::size_t plainEnd = asciiEnd(utf8, i);
        if (plainEnd > i) {
            if (shifted_) {
                std::size_t used = out.size();
                shiftBack(cd, out, used);
                out.resize(used);
                shifted_ = false;
            }
            out.append(utf8.substr(i, plainEnd - i));
            i = plainEnd;
            if (i == n) break;
        }
        std::size_t j = i;
        for (;;) {
            while (j < n && static_cast<unsigned char>(utf8[j]) >= 0x80) ++j;
            if (j == n) break;
            const std::size_t runEnd = asciiEnd(utf8, j);
            if (runEnd - j >= kAsciiRunWorthCopying || runEnd == n) break;
            j = runEnd;
        }
        replacements_ += convertAppend(cd, utf8.substr(i, j - i), Source::Utf8, replacement_, out);
        shifted_ = true;
        i = j;
    }
}

void TextEncoder::finish(std::string& out) {
    if (!fromUtf8_) return;
    std::size_t used = out.size();
    shiftBack(fromUtf8_->iconv.cd, out, used);
    out.resize(used);
    shifted_ = false;
}

QString toQString(std::string_view ansi) {
    ensureFixed();
    if (g_isUtf8) return QString::fromUtf8(ansi.data(), static_cast<qsizetype>(ansi.size()));
    std::string utf8 = convert("UTF-8", g_codePage.c_str(), ansi, "\xEF\xBF\xBD", Source::Bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string fromQString(const QString& text) {
    QByteArray utf8 = text.toUtf8();
    return utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace platform
