/*
 * Draws the rectangle as two fills, and nothing when the parent draws it.
 */
#include "ui/TShape.h"

#include "ui/Look.h"

#include <QPainter>

void TShape::setBrushColor(sign::TColor color)
{
    brush_ = color;
    update();
}

void TShape::setPenColor(sign::TColor color)
{
    pen_ = color;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    if (shownByParent())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(pen_));
    // Inset by one pixel, this leaves the pen colour showing as the ring.
    painter.fillRect(rect().adjusted(1, 1, -1, -1), toQColor(brush_));
}
