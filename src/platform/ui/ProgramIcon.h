#pragma once
// The program's icon, as the application offers it to its windows: a small
// table on a 32 x 32 square, in colours of the classic sixteen-colour
// palette. The main window and the About box show it; the installed icons
// (PNG sizes and a scalable picture, tools/mkicons) are drawn from the same
// rectangles.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <vector>

class QPainter;

namespace platform {

// One filled rectangle of the picture, in units of the 32 x 32 square.
struct IconShape {
    QRect rect;
    QColor colour;
};

constexpr int kProgramIconUnits = 32;

// The rectangles in drawing order: each covers those before it.
const std::vector<IconShape>& programIconShapes();
// Paints the picture on a square of `size` pixels at the painter's origin.
void paintProgramIcon(QPainter& painter, int size);

QPixmap programIconPixmap();
QIcon programIcon();

}  // namespace platform
