#pragma once
#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

// A drag out of the sign: the left button pressed on one of the watched controls and the
// pointer moved past the desktop's drag distance while the button is held. The press
// itself still goes to the control (which does nothing with it, so a drag on the sign
// never moves the window), and a press that stays put starts nothing.
class SignDragStart : public QObject {
public:
    SignDragStart(QObject* parent, std::function<void()> startDrag);

    void watch(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> startDrag_;
    bool pressed_ = false;
    QPoint pressedAt_;
};
