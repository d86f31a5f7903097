#include "grid/TextWidths.h"

#include <QFontMetricsF>
#include <cmath>

#include "grid/StringGrid.h"

namespace grid {

namespace {
constexpr char kFirstPrintable = 0x20;
constexpr char kLastPrintable = 0x7E;
constexpr std::size_t kRememberedLimit = 1 << 20;
}  // namespace

TextWidths::TextWidths(const QFont& font) : font_(font), metrics_(font) {
    advance_.fill(-1);
    const QFontMetricsF exact(font);
    bool whole = true;
    for (char c = kFirstPrintable; c <= kLastPrintable; ++c) {
        const qreal a = exact.horizontalAdvance(QString(QChar(c)));
        if (a != std::floor(a)) whole = false;
        advance_[std::size_t(c)] = static_cast<int>(a);
    }
    bool pairsAdd = whole;
    QString pair(2, QChar());
    for (char a = kFirstPrintable; pairsAdd && a <= kLastPrintable; ++a) {
        pair[0] = QChar(a);
        for (char b = kFirstPrintable; pairsAdd && b <= kLastPrintable; ++b) {
            pair[1] = QChar(b);
            pairsAdd = exact.horizontalAdvance(pair) == advance_[std::size_t(a)] + advance_[std::size_t(b)];
        }
    }
    asciiBySum_ = pairsAdd;
    // Line breaks are drawn as spaces.
    advance_['\r'] = advance_['\n'] = advance_[' '];
    if (!asciiBySum_) advance_.fill(-1);
}

int TextWidths::measured(std::string_view text) const {
    if (text.empty()) return 0;
    return metrics_.horizontalAdvance(TStringGrid::displayText(text));
}

int TextWidths::width(std::string_view text) {
    if (asciiBySum_) {
        int sum = 0;
        bool summed = true;
        for (char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (c >= 128 || advance_[c] < 0) {
                summed = false;
                break;
            }
            sum += advance_[c];
        }
        if (summed) return sum;
    }
    const std::string key(text);
    auto it = remembered_.find(key);
    if (it != remembered_.end()) return it->second;
    const int w = measured(text);
    if (remembered_.size() >= kRememberedLimit) remembered_.clear();
    remembered_.emplace(key, w);
    return w;
}

}  // namespace grid
