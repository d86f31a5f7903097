#pragma once
// The width in pixels of cell texts drawn on one line in a font, exactly as
// the font's own measurement gives it, but quick enough for every cell of a
// big table.
//
// The font lays out a line of printable ASCII characters as the sum of their
// advances plus an adjustment for each adjacent pair (kerning). Those
// advances and adjustments are read from the font in its own units (1/64
// pixel), each pair when a text first holds it, and checked: every pair
// exactly, and every triple that contains an adjusted pair when a text first
// holds it, so that a font that joins or substitutes characters (a
// ligature such as "ff" or "fi") is caught: a triple that does not add up is
// marked, and a text that holds a marked triple is measured by the font
// itself, as is a text with other characters. (Only the triples are marked,
// not their pairs: "flt" does not add up where "fl" is joined, but "lt" in
// "delta" does.) A font found to join many triples measures every text
// itself from then on. Widths the font measured are remembered, since
// tables repeat their values.

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace grid {

class TextWidths {
public:
    explicit TextWidths(const QFont& font);
    int width(std::string_view text);
    // The font's own measurement of a cell text.
    int measured(std::string_view text) const;
    // Whether printable ASCII texts are still measured by the pair model.
    bool asciiByPairs() const { return asciiByPairs_; }
    // Whether a text is measured by the pair model (not by the font).
    bool byPairs(std::string_view text);
    const QFont& font() const { return font_; }

private:
    static constexpr int kFirst = 0x20;
    static constexpr int kCount = 0x7F - 0x20;  // printable ASCII
    static constexpr std::int32_t kUnknown = INT32_MIN;
    // What is known of a triple.
    enum TripleState : std::uint8_t { kUnchecked = 0, kAddsUp = 1, kOutside = 2 };
    static std::size_t pair(int a, int b) { return std::size_t(a * kCount + b); }
    static std::size_t triple(int a, int b, int c) { return std::size_t((a * kCount + b) * kCount + c); }
    // The width that character b adds after character a.
    std::int32_t step(int a, int b) {
        const std::int32_t known = steps_[pair(a, b)];
        return known != kUnknown ? known : measurePair(a, b);
    }
    std::int32_t measurePair(int a, int b);
    TripleState checkTriple(int a, int b, int c);
    // The text's width in 1/64 pixel by the pair model; false when the text
    // is not for the model.
    bool sumByPairs(std::string_view text, std::int64_t& sum);

    QFont font_;
    QFontMetrics metrics_;
    QFontMetricsF exact_;
    bool asciiByPairs_ = true;
    std::size_t outside_ = 0;                  // triples marked
    std::array<std::int16_t, 256> slots_{};    // by byte: the model's character, or -1
    std::array<std::int32_t, kCount> advance_{};  // 1/64 pixel
    std::vector<std::int32_t> steps_;          // kCount x kCount, 1/64 pixel, or kUnknown
    std::vector<std::uint8_t> triples_;        // kCount^3 TripleState
    std::unordered_map<std::string, int> remembered_;
};

}  // namespace grid
