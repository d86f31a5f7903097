#include "output/TextEncoder.h"

#include <cstring>
#include <stdexcept>

#include "platform/text/CodePage.h"
#include "platform/text/Iconv.h"

namespace output {

using platform::convertAppend;
using platform::shiftBack;
using platform::Source;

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
    platform::Iconv iconv;
    Converter(const char* to, const char* from) : iconv(to, from) {}
};

TextEncoder::TextEncoder(const std::string& name, platform::TextForm source) {
    const std::string target = compactName(name);
    unicode_ = target == "UTF8" || target == "UTF16" || target == "UTF16LE" || target == "UTF16BE" ||
               target == "UTF32" || target == "UTF32LE" || target == "UTF32BE";
    if (source == platform::TextForm::CodePage && !platform::codePageIsUtf8()) {
        toUtf8_ = std::make_unique<Converter>("UTF-8", platform::codePageName().c_str());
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
        platform::Iconv cv(name.c_str(), "UTF-8");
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

}  // namespace output
