#include "output/EscapedTsvStream.h"

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "output/TsvLine.h"

namespace output {

namespace {

// The letter after the backslash for each byte that is escaped; 0 for the rest.
constexpr std::array<char, 256> kEscapes = [] {
    std::array<char, 256> table{};
    table['\t'] = 't';
    table['\r'] = 'r';
    table['\n'] = 'n';
    table['\\'] = '\\';
    return table;
}();

// The position of the first byte at or after `from` that is escaped, or the
// text's size. Most fields have none: they are looked through sixteen bytes
// at a time.
std::size_t nextEscaped(std::string_view text, std::size_t from) {
    std::size_t i = from;
#ifdef __SSE2__
    const __m128i tab = _mm_set1_epi8('\t'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'),
                  backslash = _mm_set1_epi8('\\');
    for (; i + 16 <= text.size(); i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, tab), _mm_cmpeq_epi8(bytes, cr)),
                                          _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, backslash)));
        if (const int mask = _mm_movemask_epi8(hits); mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(mask));
    }
#endif
    while (i < text.size() && kEscapes[static_cast<unsigned char>(text[i])] == 0) ++i;
    return i;
}

}  // namespace

void appendEscapedField(std::string& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = nextEscaped(text, 0); i < text.size(); i = nextEscaped(text, start)) {
        out.append(text.substr(start, i - start));
        out.push_back('\\');
        out.push_back(kEscapes[static_cast<unsigned char>(text[i])]);
        start = i + 1;
    }
    out.append(text.substr(start));
}

void EscapedTsvStream::formatLine(std::string& out, const std::vector<std::string>& cells) {
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (c > 0) out.push_back('\t');
        if (isNull(c)) {
            out.append(cells[c]);
        } else {
            appendEscapedField(out, cells[c]);
        }
    }
    out.append(kLineEnd);
}

}  // namespace output
