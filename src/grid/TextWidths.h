#pragma once
// The width in pixels of cell texts drawn on one line in a font, exactly as
// the font's own measurement gives it, but quick enough for every cell of a
// big table: where the font gives every printable ASCII character a whole
// pixel advance and no pair of them is kerned or joined, an ASCII text is as
// wide as the sum of its characters' advances. Other texts are measured by
// the font (and remembered, since tables repeat their values).

#include <QFont>
#include <QFontMetrics>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>

namespace grid {

class TextWidths {
public:
    explicit TextWidths(const QFont& font);
    int width(std::string_view text);
    // The font's own measurement of a cell text.
    int measured(std::string_view text) const;
    bool asciiBySum() const { return asciiBySum_; }
    const QFont& font() const { return font_; }

private:
    QFont font_;
    QFontMetrics metrics_;
    bool asciiBySum_ = false;
    std::array<int, 128> advance_{};  // -1: not summed
    std::unordered_map<std::string, int> remembered_;
};

}  // namespace grid
