#include "ui/ColourDialog.h"

#include "ui/OwnedDialog.h"

#include <QGuiApplication>

ColourDialog::ColourDialog() : placedByUs_(!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
{
}

int ColourDialog::run(QWidget* window)
{
    // A position of our own keeps Qt from placing the dialog.
    if (placedByUs_ && firstPlace_)
        move(*firstPlace_);
    return execOverOwner(*this, window);
}

bool ColourDialog::event(QEvent* event)
{
    const bool handled = QColorDialog::event(event);
    // The first place is the frame's, known once the window manager has put it on (by
    // the first activation), or at the latest when the dialog closes.
    const QEvent::Type type = event->type();
    if (placedByUs_ && !firstPlace_ && (type == QEvent::WindowActivate || type == QEvent::Hide))
        firstPlace_ = pos();
    return handled;
}
