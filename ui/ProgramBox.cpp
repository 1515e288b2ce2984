#include "ui/ProgramBox.h"

#include "ui/OwnedDialog.h"
#include "ui/Platform.h"

#include <QGuiApplication>
#include <QScreen>

ProgramBox::ProgramBox(Icon icon)
    : centred_(!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
    setWindowTitle(QString::fromUtf8(ApplicationTitle));
    setIcon(icon);
    setTextFormat(Qt::PlainText);
    setStandardButtons(Ok);
}

void ProgramBox::run(const std::string& text, QWidget* window)
{
    setText(QString::fromStdString(text));
    framed_ = false;
    // Placed anew each time (Qt places a dialog only until it has been moved).
    setAttribute(Qt::WA_Moved, false);
    execOverOwner(*this, window);
}

// The frame is known only once the window manager has put it on: the box opens
// centred by the frame it had before, and is set right once as soon as its frame is
// known.
void ProgramBox::showEvent(QShowEvent* event)
{
    // The box has its final size now, and is not on the screen yet.
    QMessageBox::showEvent(event);
    if (centred_)
        centre(lastFrame_);
}

bool ProgramBox::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    // The window manager puts the frame on around the box where the box stands, or
    // moves the box into it: known by the box's first paint or activation at the latest.
    const QEvent::Type type = event->type();
    if (centred_ && !framed_ && isVisible()
        && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint
            || type == QEvent::WindowActivate)) {
        const QRect client = geometry();
        const QRect outer = frameGeometry();
        const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                             outer.right() - client.right(), outer.bottom() - client.bottom());
        if (!frame.isNull()) {
            framed_ = true;
            lastFrame_ = frame;
            centre(frame);
        }
    }
    return handled;
}

void ProgramBox::centre(const QMargins& frame)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = size().grownBy(frame);
    // A window's position is that of its frame's top-left corner.
    move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}
