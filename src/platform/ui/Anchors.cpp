#include "platform/ui/Anchors.h"

#include <QResizeEvent>

namespace platform {

AnchoredArea::AnchoredArea(QSize designedSize, QWidget* parent) : QWidget(parent), designed_(designedSize) {
    resize(designedSize);
}

void AnchoredArea::place(QWidget* control, QRect bounds, unsigned anchors) {
    placed_.push_back({control, bounds, anchors});
    control->setGeometry(boundsFor(control, size()));
}

QRect AnchoredArea::boundsFor(QWidget* control, QSize clientSize) const {
    for (const Placed& p : placed_) {
        if (p.control != control) continue;
        const int dx = clientSize.width() - designed_.width();
        const int dy = clientSize.height() - designed_.height();
        QRect r = p.bounds;
        const bool left = p.anchors & akLeft, right = p.anchors & akRight;
        const bool top = p.anchors & akTop, bottom = p.anchors & akBottom;
        if (left && right) r.setWidth(r.width() + dx);
        else if (right) r.moveLeft(r.left() + dx);
        else if (!left) r.moveLeft(r.left() + dx / 2);
        if (top && bottom) r.setHeight(r.height() + dy);
        else if (bottom) r.moveTop(r.top() + dy);
        else if (!top) r.moveTop(r.top() + dy / 2);
        return r;
    }
    return control->geometry();
}

void AnchoredArea::resizeEvent(QResizeEvent* event) {
    for (const Placed& p : placed_) p.control->setGeometry(boundsFor(p.control, event->size()));
    QWidget::resizeEvent(event);
}

}  // namespace platform
