#pragma once
#include <QWidget>

#include <functional>

// The event types of the class library: every handler gets the control that raised it.
using TNotifyEvent = std::function<void(QObject* Sender)>;
using TMouseEvent = std::function<void(QObject* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, int X, int Y)>;

class QMouseEvent;
class QPainter;

// Calls a bound OnMouseDown with the press's button, keys and position in `sender`.
void raiseMouseDown(const TMouseEvent& handler, QObject* sender, const QMouseEvent* event);

// Within a parent, graphic controls (shapes, images, labels, speed buttons) are painted
// in creation order, later ones on top, and windowed controls (panels, edit boxes, the
// radio group) lie above all of them, also above a graphic control created later.
void placeAsWindowed(QWidget* control);
void placeAsGraphic(QWidget* control);
// Whether a graphic control lies wholly under a shown windowed sibling, so that it is
// never seen nor reached (BAD2 under the close area).
bool coveredByWindowedControl(const QWidget* control);

// The frame of the control that has the keyboard focus: a one-pixel ring of alternate
// black and white pixels on the edges of `r`, which shows on every colour of the window.
void drawFocusFrame(QPainter& painter, const QRect& r);

// A control without a window of its own: it paints no background and takes every press
// on it, so that a press never falls through to the control behind it.
class TGraphicControl : public QWidget {
public:
    explicit TGraphicControl(QWidget* parent);

    TMouseEvent OnMouseDown;

    void setTop(int top) { move(x(), top); }
    void setHeight(int height) { resize(width(), height); }

    // A part of the sign: it keeps its place and properties (for screen readers and for
    // what the window asks of it) but paints nothing, since the sign panel draws the
    // whole sign in one piece.
    void setShownByParent(bool byParent) { shownByParent_ = byParent; }
    bool shownByParent() const { return shownByParent_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool shownByParent_ = false;
};
