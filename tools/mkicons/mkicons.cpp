// Writes the program's icon for the desktop's icon theme, drawn from the same
// rectangles as the icon the window shows:
//
//   mkicons NAME FOLDER
//
// FOLDER/hicolor/NxN/apps/NAME.png for each size, and
// FOLDER/hicolor/scalable/apps/NAME.svg.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdio>

#include "platform/ui/ProgramIcon.h"

namespace {

using platform::IconShape;
using platform::kProgramIconUnits;
using platform::paintProgramIcon;
using platform::programIconShapes;

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool writePng(const QString& folder, const QString& name, int size) {
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    if (!QDir().mkpath(dir)) return false;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paintProgramIcon(painter, size);
    }
    return image.save(QStringLiteral("%1/%2.png").arg(dir, name), "PNG");
}

bool writeSvg(const QString& folder, const QString& name) {
    const QString dir = folder + QStringLiteral("/hicolor/scalable/apps");
    if (!QDir().mkpath(dir)) return false;
    QString svg = QStringLiteral(
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\" "
                      "shape-rendering=\"crispEdges\">\n")
                      .arg(kProgramIconUnits);
    for (const IconShape& s : programIconShapes()) {
        svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                   .arg(s.rect.x())
                   .arg(s.rect.y())
                   .arg(s.rect.width())
                   .arg(s.rect.height())
                   .arg(s.colour.name());
    }
    svg += QStringLiteral("</svg>\n");
    QFile file(QStringLiteral("%1/%2.svg").arg(dir, name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = svg.toUtf8();
    return file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkicons NAME FOLDER\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString folder = QString::fromLocal8Bit(argv[2]);
    for (int size : kSizes) {
        if (!writePng(folder, name, size)) {
            std::fprintf(stderr, "mkicons: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    if (!writeSvg(folder, name)) {
        std::fprintf(stderr, "mkicons: cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
