#include "grid/TextWidths.h"

#include <QFontMetricsF>
#include <cmath>

#include "grid/model/GridModel.h"

namespace grid {

namespace {

constexpr std::size_t kRememberedLimit = 1 << 16;

// The font's layout width of a text in 1/64 pixel, its own unit.
std::int64_t units(const QFontMetricsF& m, const QString& text) {
    return std::llround(m.horizontalAdvance(text) * 64.0);
}

QString ascii(std::initializer_list<int> codes) {
    QString s;
    for (int c : codes) s += QChar(c);
    return s;
}

}  // namespace

TextWidths::TextWidths(const QFont& font)
    : font_(font),
      metrics_(font),
      exact_(font),
      steps_(std::size_t(kCount * kCount), kUnknown),
      triples_(std::size_t(kCount * kCount * kCount), kUnchecked) {
    slots_.fill(-1);
    for (int a = 0; a < kCount; ++a) {
        slots_[std::size_t(kFirst + a)] = std::int16_t(a);
        advance_[std::size_t(a)] = std::int32_t(units(exact_, ascii({kFirst + a})));
    }
    // Line breaks are drawn as spaces.
    slots_['\r'] = slots_['\n'] = 0;
}

std::int32_t TextWidths::measurePair(int a, int b) {
    const auto width = std::int32_t(units(exact_, ascii({kFirst + a, kFirst + b})) - advance_[std::size_t(a)]);
    steps_[pair(a, b)] = width;
    return width;
}

TextWidths::TripleState TextWidths::checkTriple(int a, int b, int c) {
    const std::int32_t ab = step(a, b);
    const std::int32_t bc = step(b, c);
    TripleState state = kAddsUp;
    if (ab != advance_[std::size_t(b)] || bc != advance_[std::size_t(c)]) {
        const std::int64_t model = std::int64_t(advance_[std::size_t(a)]) + ab + bc;
        if (units(exact_, ascii({kFirst + a, kFirst + b, kFirst + c})) != model) {
            state = kOutside;
            // A font that joins many pairs is left to measure every text itself.
            if (++outside_ >= std::size_t(kCount * kCount) / 16) asciiByPairs_ = false;
        }
    }
    triples_[triple(a, b, c)] = state;
    return state;
}

bool TextWidths::sumByPairs(std::string_view text, std::int64_t& sum) {
    sum = 0;
    if (!asciiByPairs_) return false;
    if (text.empty()) return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    int beforePrevious = slots_[bytes[0]];
    if (beforePrevious < 0) return false;
    std::int64_t total = advance_[std::size_t(beforePrevious)];
    if (text.size() == 1) {
        sum = total;
        return true;
    }
    int previous = slots_[bytes[1]];
    if (previous < 0) return false;
    total += step(beforePrevious, previous);
    const std::uint8_t* triples = triples_.data();
    const std::int32_t* steps = steps_.data();
    std::size_t lastPair = pair(beforePrevious, previous);
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int s = slots_[bytes[i]];
        if (s < 0) return false;
        // A triple that adds up has both its pairs measured.
        const std::size_t t = lastPair * kCount + std::size_t(s);
        if (triples[t] != kAddsUp) {
            if (triples[t] == kOutside || checkTriple(beforePrevious, previous, s) != kAddsUp || !asciiByPairs_)
                return false;
        }
        lastPair = pair(previous, s);
        total += steps[lastPair];
        beforePrevious = previous;
        previous = s;
    }
    sum = total;
    return true;
}

bool TextWidths::byPairs(std::string_view text) {
    std::int64_t sum = 0;
    return sumByPairs(text, sum);
}

int TextWidths::measured(std::string_view text) const {
    if (text.empty()) return 0;
    return metrics_.horizontalAdvance(GridModel::displayText(text));
}

int TextWidths::width(std::string_view text) {
    if (text.empty()) return 0;
    // Rounded to whole pixels as the font's measurement rounds.
    if (std::int64_t sum = 0; sumByPairs(text, sum)) return static_cast<int>((sum + 32) >> 6);
    auto it = remembered_.find(std::string(text));
    if (it != remembered_.end()) return it->second;
    const int w = measured(text);
    if (remembered_.size() >= kRememberedLimit) remembered_.clear();
    remembered_.emplace(std::string(text), w);
    return w;
}

}  // namespace grid
