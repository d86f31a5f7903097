#include "platform/text/Iconv.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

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

}  // namespace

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

}  // namespace platform
