#pragma once
// The width in pixels of cell texts drawn on one line in a font, exactly as
// the font's own measurement gives it, but quick enough for every cell of a
// big table.
//
// The font lays out a line of printable ASCII characters as the sum of their
// advances plus an adjustment for each adjacent pair (kerning). Those
// advances and adjustments are read from the font once, in its own units
// (1/64 pixel), and checked: every pair exactly, and every triple that
// contains an adjusted pair, so that a font that joins or substitutes
// characters (a ligature such as "ff" or "fi") is caught: every triple that
// does not add up is marked, and a text that holds a marked triple is
// measured by the font itself, as is a text with other characters. (Only
// the triples are marked, not their pairs: "flt" does not add up where "fl"
// is joined, but "lt" in "delta" does.) Widths the font measured are
// remembered, since tables repeat their values.

#include <QFont>
#include <QFontMetrics>
#include <array>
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
    bool asciiByPairs() const { return asciiByPairs_; }
    // Whether a text is measured by the pair model (not by the font).
    bool byPairs(std::string_view text) const;
    const QFont& font() const { return font_; }

private:
    static constexpr int kFirst = 0x20;
    static constexpr int kCount = 0x7F - 0x20;  // printable ASCII
    static int slot(unsigned char c) { return c == '\r' || c == '\n' ? 0 : int(c) - kFirst; }
    std::int64_t pairAdjust(int a, int b) const { return adjust_[std::size_t(a * kCount + b)]; }
    static std::size_t triple(int a, int b, int c) { return std::size_t((a * kCount + b) * kCount + c); }
    void checkTriples();
    // The text's width in 1/64 pixel by the pair model; false when the text
    // is not for the model.
    bool sumByPairs(std::string_view text, std::int64_t& sum) const;

    QFont font_;
    QFontMetrics metrics_;
    bool asciiByPairs_ = false;
    std::array<std::int64_t, kCount> advance_{};  // 1/64 pixel
    std::vector<std::int64_t> adjust_;            // kCount x kCount, 1/64 pixel
    std::vector<bool> outside_;                   // kCount^3: triples that do not add up
    std::unordered_map<std::string, int> remembered_;
};

}  // namespace grid
