#include "platform/ui/ProgramIcon.h"

#include <QPainter>

namespace platform {

const std::vector<IconShape>& programIconShapes() {
    static const std::vector<IconShape> shapes = [] {
        const QColor navy(0, 0, 128), white(255, 255, 255), grey(128, 128, 128), black(0, 0, 0),
            yellow(255, 255, 0);
        std::vector<IconShape> s;
        // A sheet with a navy header row and white cells,
        s.push_back({QRect(3, 5, 26, 6), navy});
        s.push_back({QRect(3, 11, 26, 16), white});
        // grey rules between the rows and the columns,
        for (int y = 15; y < 27; y += 4) s.push_back({QRect(3, y, 26, 1), grey});
        for (int x = 11; x < 29; x += 8) s.push_back({QRect(x, 11, 1, 16), grey});
        // a black frame,
        s.push_back({QRect(3, 5, 26, 1), black});
        s.push_back({QRect(3, 26, 26, 1), black});
        s.push_back({QRect(3, 5, 1, 22), black});
        s.push_back({QRect(28, 5, 1, 22), black});
        // and a yellow cell that marks the current record.
        s.push_back({QRect(12, 16, 7, 3), yellow});
        return s;
    }();
    return shapes;
}

void paintProgramIcon(QPainter& painter, int size) {
    painter.save();
    // At sizes other than a multiple of 32 the edges fall between pixels.
    painter.setRenderHint(QPainter::Antialiasing, size % kProgramIconUnits != 0);
    const qreal scale = qreal(size) / kProgramIconUnits;
    for (const IconShape& shape : programIconShapes()) {
        const QRectF r(shape.rect.x() * scale, shape.rect.y() * scale, shape.rect.width() * scale,
                       shape.rect.height() * scale);
        painter.fillRect(r, shape.colour);
    }
    painter.restore();
}

QPixmap programIconPixmap() {
    QPixmap pixmap(kProgramIconUnits, kProgramIconUnits);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintProgramIcon(p, kProgramIconUnits);
    return pixmap;
}

QIcon programIcon() { return QIcon(programIconPixmap()); }

}  // namespace platform
