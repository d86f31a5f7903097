#pragma once
// Places controls from a design description: each control has its designed
// bounds within the client area and the edges it is anchored to. An anchored
// edge keeps its distance to the same edge of the client area on resize.

#include <QRect>
#include <QSize>
#include <QWidget>
#include <vector>

namespace platform {

enum Anchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class AnchoredArea : public QWidget {
public:
    // designedSize: the client area the bounds were designed for.
    AnchoredArea(QSize designedSize, QWidget* parent = nullptr);
    void place(QWidget* control, QRect bounds, unsigned anchors);
    // The bounds a control gets for a client area of the given size.
    QRect boundsFor(QWidget* control, QSize clientSize) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placed {
        QWidget* control;
        QRect bounds;
        unsigned anchors;
    };
    QSize designed_;
    std::vector<Placed> placed_;
};

}  // namespace platform
