/*
 * Watches controls through an event filter and calls startDrag_ once the pointer has moved far
 * enough from a left press. Press and release pass on to the control; only the move that starts
 * the drag is consumed.
 */
#include "ui/SignDragStart.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

SignDragStart::SignDragStart(QObject* parent, std::function<void()> startDrag)
    : QObject(parent), startDrag_(std::move(startDrag))
{
}

void SignDragStart::watch(QWidget* control) { control->installEventFilter(this); }

bool SignDragStart::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        pressed_ = press->button() == Qt::LeftButton;
        pressedAt_ = press->globalPosition().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(move->buttons() & Qt::LeftButton))
            return false;
        // Horizontal and vertical travel are added: with a distance of 10, a move of 6 and 4
        // starts the drag.
        if ((move->globalPosition().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        // One drag per press.
        pressed_ = false;
        // The press is forgotten first, so moves arriving during this call start no second drag.
        startDrag_();
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressed_ = false;
        return false;
    default:
        return false;
    }
}
