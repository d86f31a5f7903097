#include "app/ProgramIcon.h"

#include <QPainter>

QPixmap programIconPixmap() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    // A sheet with a navy header row, white cells and grey rules, from the
    // classic sixteen-colour palette.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 128));
    p.drawRect(3, 5, 26, 6);
    p.setBrush(Qt::white);
    p.drawRect(3, 11, 26, 16);
    p.setPen(QColor(128, 128, 128));
    for (int y = 15; y < 27; y += 4) p.drawLine(3, y, 28, y);
    for (int x = 11; x < 29; x += 8) p.drawLine(x, 11, x, 26);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(3, 5, 25, 21);
    // A yellow cell marks the current record.
    p.fillRect(12, 16, 7, 3, QColor(255, 255, 0));
    return pixmap;
}

QIcon programIcon() { return QIcon(programIconPixmap()); }
