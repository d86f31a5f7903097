#include <gtest/gtest.h>

#include <QFontDatabase>
#include <random>

#include "grid/StringGrid.h"
#include "grid/TextWidths.h"

namespace {

// However a text is measured, the width is the font's own measurement.
TEST(TextWidths, EveryTextMeasuresAsTheFontMeasuresIt) {
    std::mt19937 random(7);
    std::vector<std::string> texts = {"", "[EOF]", "abcdefg", "1974/09/21", "-1234.5678", "line1\r\nline2",
                                      "tab\there", "日本語のテキスト", "mixed 日本 text", "AV Wa To fi ffl", "Yo. T, AVAVAV", "ffffiiilll"};
    for (int i = 0; i < 3000; ++i) {
        std::string t(random() % 40, ' ');
        for (char& c : t) c = static_cast<char>(0x20 + random() % 95);
        texts.push_back(t);
    }
    // Letters that kern and join most.
    const std::string dense = "ffiilltTAVWYoa.,-:ry ";
    for (int i = 0; i < 3000; ++i) {
        std::string t(random() % 12, ' ');
        for (char& c : t) c = dense[random() % dense.size()];
        texts.push_back(t);
    }
    // The window's own font file, where it is installed.
    const bool designFontLoaded =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")) >= 0;
    for (const char* family : {"Tahoma", "DejaVu Sans", "DejaVu Serif", "IPAPGothic"}) {
        QFont font(QString::fromLatin1(family));
        font.setPixelSize(11);
        grid::TextWidths widths(font);
        const QString name = QString::fromLatin1(family);
        if (name == QStringLiteral("DejaVu Sans") || (name == QStringLiteral("Tahoma") && designFontLoaded)) {
            SCOPED_TRACE(family);
            EXPECT_TRUE(widths.asciiByPairs()) << "a kerned font is measured by its pairs";
            EXPECT_TRUE(widths.byPairs("AV Wa To 1974/09/21"));
            // Only the joined letters themselves go to the font: "lt" and
            // "lf" follow no "f" here.
            EXPECT_TRUE(widths.byPairs("Record 4 delta echo golf hotel"));
            EXPECT_FALSE(widths.byPairs("office"));  // its ligature is the font's to measure
            EXPECT_FALSE(widths.byPairs("tab\there"));
        }
        for (int pass = 0; pass < 2; ++pass) {  // the second pass meets remembered texts
            for (const std::string& t : texts) ASSERT_EQ(widths.width(t), widths.measured(t)) << family << ": " << t;
        }
    }
}

TEST(TextWidths, GridMeasuresInItsOwnFontAndFollowsAChange) {
    grid::TStringGrid grid;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    grid.setFont(font);
    const int small = grid.textWidth("MMMMMMMMMM");
    font.setPixelSize(22);
    grid.setFont(font);
    EXPECT_GT(grid.textWidth("MMMMMMMMMM"), small + small / 2);
    EXPECT_EQ(grid.textWidth("MMMMMMMMMM"), grid::TextWidths(font).measured("MMMMMMMMMM"));
}

}  // namespace
