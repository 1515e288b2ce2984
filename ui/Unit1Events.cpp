// How events reach the handlers: the binding table, the guard around every handler,
// the first activation and the window's own surface.
#include "ui/Unit1.h"

#include "render/SignRenderer.h"
#include "sign/Snapshot.h"
#include "ui/BitmapConvert.h"
#include "ui/Dispatch.h"
#include "ui/Look.h"
#include "ui/Platform.h"
#include "ui/SignDragStart.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

void TForm1::bindEvents()
{
    Image1->OnMouseDown = guarded(&TForm1::Image1MouseDown);
    BRaz->OnClick = guarded(&TForm1::BRazClick);
    Edit1->OnChange = guarded(&TForm1::Edit1Change);
    Edit1->OnDblClick = guarded(&TForm1::Edit1DblClick);
    Edit2->OnChange = guarded(&TForm1::Edit2Change);
    Edit2->OnDblClick = guarded(&TForm1::Edit2DblClick);
    Edit3->OnChange = guarded(&TForm1::Edit3Change);
    Edit3->OnDblClick = guarded(&TForm1::Edit3DblClick);
    SpeedButton2->OnClick = guarded(&TForm1::SpeedButton2Click);
    SpeedButton3->OnClick = guarded(&TForm1::SpeedButton3Click);
    SpeedButton4->OnClick = guarded(&TForm1::SpeedButton4Click);
    SavVisu->OnClick = guarded(&TForm1::SavVisuClick);
    SpeedButton1->OnClick = guarded(&TForm1::SpeedButton1Click);
    SpeedButton13->OnClick = guarded(&TForm1::SpeedButton13Click);
    BI0->OnClick = guarded(&TForm1::BI0Click);
    Panel3->OnMouseDown = guarded(&TForm1::Panel3MouseDown);
    Label13->OnMouseDown = guarded(&TForm1::Label13MouseDown);
    BDE1->OnMouseDown = guarded(&TForm1::BDE1MouseDown);
    BB3->OnClick = guarded(&TForm1::BB3Click);
    BAD2->OnClick = guarded(&TForm1::BAD2Click);
    // FormActivate and FormMouseDown are reached from this window's own events below.

    // Where the platform sends no activation event, the first focus on the window counts.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (focused && focused == windowHandle())
            handleFirstActivation();
    });
}

void TForm1::bindSignDrag()
{
    // The sign's panel and the parts it draws; the reset button on it stays a button.
    auto* drag = new SignDragStart(this, [this] {
        dispatch(platform_, [&] { platform_.dragPicture(*Panel2, render::renderSign(sign_)); });
    });
    drag->watch(Panel2);
    for (QWidget* part : std::initializer_list<QWidget*>{Shape2, Shape1, Visu, Pancarte1, Pancarte2, Pancarte3})
        drag->watch(part);
}

TNotifyEvent TForm1::guarded(void (TForm1::*handler)(QObject*))
{
    return [this, handler](QObject* sender) { dispatch(platform_, [&] { (this->*handler)(sender); }); };
}

TMouseEvent TForm1::guarded(void (TForm1::*handler)(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int))
{
    return [this, handler](QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        dispatch(platform_, [&] { (this->*handler)(sender, button, shift, x, y); });
    };
}

void TForm1::handleFirstActivation()
{
    // Once per run: coming back from a dialog, a box, a move or another program keeps
    // the user's sign.
    if (activated_)
        return;
    activated_ = true;
    dispatch(platform_, [&] { FormActivate(this); });
    Edit1->setFocus(Qt::ActiveWindowFocusReason);
    Edit1->selectAll();
}

bool TForm1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        const bool handled = QWidget::event(event);
        handleFirstActivation();
        return handled;
    }
    return QWidget::event(event);
}

void TForm1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(sign::WindowColor));
}

void TForm1::mousePressEvent(QMouseEvent* event)
{
    // Only the bare surface gets here: every control takes its own presses.
    event->accept();
    const QPoint at = event->position().toPoint();
    dispatch(platform_, [&] { FormMouseDown(this, event->button(), event->modifiers(), at.x(), at.y()); });
}

void TForm1::startWindowMove(QObject* Sender, int X, int Y)
{
    if (platform_.startWindowMove(*this))
        return;
    // No move from the window system: follow the pointer, from where it was pressed,
    // until the button goes up.
    auto* pressed = qobject_cast<QWidget*>(Sender);
    movingByHand_ = true;
    movePointerStart_ = pressed ? pressed->mapToGlobal(QPoint(X, Y)) : QCursor::pos();
    moveWindowStart_ = pos();
    grabMouse();
}

void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (movingByHand_)
        move(moveWindowStart_ + event->globalPosition().toPoint() - movePointerStart_);
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (movingByHand_ && event->buttons() == Qt::NoButton) {
        movingByHand_ = false;
        releaseMouse();
    }
}
