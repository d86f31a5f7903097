#include "grid/TextWidths.h"

#include <QFontMetricsF>
#include <cmath>

#include "grid/StringGrid.h"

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

TextWidths::TextWidths(const QFont& font) : font_(font), metrics_(font) {
    const QFontMetricsF exact(font);
    for (int a = 0; a < kCount; ++a) advance_[std::size_t(a)] = units(exact, ascii({kFirst + a}));
    adjust_.resize(std::size_t(kCount * kCount));
    for (int a = 0; a < kCount; ++a)
        for (int b = 0; b < kCount; ++b)
            adjust_[std::size_t(a * kCount + b)] =
                units(exact, ascii({kFirst + a, kFirst + b})) - advance_[std::size_t(a)] - advance_[std::size_t(b)];
    outside_.assign(std::size_t(kCount * kCount * kCount), false);
    checkTriples();
}

void TextWidths::checkTriples() {
    const QFontMetricsF exact(font_);
    std::size_t marked = 0;
    for (int a = 0; a < kCount; ++a) {
        for (int b = 0; b < kCount; ++b) {
            for (int c = 0; c < kCount; ++c) {
                if (pairAdjust(a, b) == 0 && pairAdjust(b, c) == 0) continue;
                const std::int64_t model = advance_[std::size_t(a)] + advance_[std::size_t(b)] +
                                           advance_[std::size_t(c)] + pairAdjust(a, b) + pairAdjust(b, c);
                if (units(exact, ascii({kFirst + a, kFirst + b, kFirst + c})) != model) {
                    outside_[triple(a, b, c)] = true;
                    marked += 2;
                }
            }
        }
    }
    // A font that joins many pairs is left to measure every text itself.
    asciiByPairs_ = marked < std::size_t(kCount * kCount) / 8;
}

bool TextWidths::sumByPairs(std::string_view text, std::int64_t& sum) const {
    if (!asciiByPairs_) return false;
    sum = 0;
    int beforePrevious = -1;
    int previous = -1;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!((c >= kFirst && c < kFirst + kCount) || c == '\r' || c == '\n')) return false;
        const int s = slot(c);
        if (previous >= 0) {
            if (beforePrevious >= 0 && outside_[triple(beforePrevious, previous, s)]) return false;
            sum += pairAdjust(previous, s);
        }
        sum += advance_[std::size_t(s)];
        beforePrevious = previous;
        previous = s;
    }
    return true;
}

bool TextWidths::byPairs(std::string_view text) const {
    std::int64_t sum = 0;
    return sumByPairs(text, sum);
}

int TextWidths::measured(std::string_view text) const {
    if (text.empty()) return 0;
    return metrics_.horizontalAdvance(TStringGrid::displayText(text));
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
