/*
 * Keeps graphic controls stacked below windowed ones among the children of one parent, and gives
 * both kinds shared press and focus drawing helpers. A dynamic property set by placeAsWindowed
 * marks the windowed kind; placeAsGraphic and coveredByWindowedControl find those siblings by it.
 */
#include "ui/TControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const char* const WindowedProperty = "veskWindowedControl";

bool isWindowedControl(const QWidget* control)
{
    return control->property(WindowedProperty).toBool();
}

} // namespace

void raiseMouseDown(const TMouseEvent& handler, QObject* sender, const QMouseEvent* event)
{
    if (!handler)
        return;
    const QPoint at = event->position().toPoint();
    handler(sender, event->button(), event->modifiers(), at.x(), at.y());
}

void placeAsWindowed(QWidget* control)
{
    control->setProperty(WindowedProperty, true);
    control->raise();
}

void placeAsGraphic(QWidget* control)
{
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    // children() lists siblings from bottom to top: go just under the lowest windowed one.
    for (QObject* child : parent->children()) {
        // The list also holds children that are not widgets, such as layouts; the cast gives null
        // for them.
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling && sibling != control && isWindowedControl(sibling)) {
            // Directly under the lowest windowed sibling is still above the graphic controls
            // placed earlier, which keeps creation order.
            control->stackUnder(sibling);
            return;
        }
    }
    control->raise();
}

bool coveredByWindowedControl(const QWidget* control)
{
    const QWidget* parent = control->parentWidget();
    if (!parent || isWindowedControl(control))
        return false;
    for (const QObject* child : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(child);
        // isHidden is false for a child not hidden explicitly, even before its window is shown, so
        // the answer does not wait for that.
        if (sibling && sibling != control && isWindowedControl(sibling) && !sibling->isHidden()
            && sibling->geometry().contains(control->geometry()))
            return true;
    }
    return false;
}

void drawFocusFrame(QPainter& painter, const QRect& r)
{
    if (r.width() < 2 || r.height() < 2)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The parity of x + y alternates along each edge and carries on round the corners: (0,0) is
    // black, (1,0) and (0,1) are white.
    auto dot = [&](int x, int y) { painter.fillRect(x, y, 1, 1, (x + y) % 2 ? Qt::white : Qt::black); };
    for (int x = r.left(); x <= r.right(); ++x) {
        dot(x, r.top());
        dot(x, r.bottom());
    }
    // The corners are already drawn by the loop above, so the sides skip the first and last rows.
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        dot(r.left(), y);
        dot(r.right(), y);
    }
    painter.restore();
}

TGraphicControl::TGraphicControl(QWidget* parent) : QWidget(parent)
{
    placeAsGraphic(this);
}

void TGraphicControl::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    raiseMouseDown(OnMouseDown, this, event);
}

void TGraphicControl::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void TGraphicControl::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
