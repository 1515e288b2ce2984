/*
 * Paints a filled, optionally bevelled panel and keeps mouse events from reaching its parent. The
 * constructor places it as a windowed control, so graphic siblings stay beneath it.
 */
#include "ui/TPanel.h"

#include "ui/Look.h"

#include <QMouseEvent>
#include <QPainter>

TPanel::TPanel(QWidget* parent) : QWidget(parent)
{
    placeAsWindowed(this);
}

void TPanel::setColor(sign::TColor color)
{
    color_ = color;
    update();
}

void TPanel::setBevelOuter(TBevelCut bevel)
{
    bevel_ = bevel;
    update();
}

void TPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, toQColor(color_));
    // The bevel is drawn over the fill, and left out where the panel is under two pixels either
    // way.
    if (bevel_ == bvRaised && r.width() > 1 && r.height() > 1)
        drawBevel(painter, r, BevelHighlight, BevelShadow);
}

void TPanel::mousePressEvent(QMouseEvent* event)
{
    // Taken here whether or not a handler is bound: the window behind never sees it.
    event->accept();
    raiseMouseDown(OnMouseDown, this, event);
}

void TPanel::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void TPanel::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
