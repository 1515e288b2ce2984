#include "ui/OwnedDialog.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

QWidget* dialogOwner(const QWidget& dialog, QWidget* programWindow)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != &dialog && active->isVisible())
        return active;
    return programWindow && programWindow->isVisible() ? programWindow : nullptr;
}

int execOverOwner(QDialog& dialog, QWidget* programWindow)
{
    QWidget* owner = dialogOwner(dialog, programWindow);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.winId();
    if (QWindow* window = dialog.windowHandle())
        window->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
    const int result = dialog.exec();
    // The keyboard goes back to the window the dialog belonged to, unless the user went
    // to another program meanwhile: without a window manager nothing else gives it back,
    // and a compositor may take its time (weston, until a closing window has faded out).
    QWidget* active = QApplication::activeWindow();
    if (owner && owner->isVisible() && (!active || active == &dialog))
        owner->activateWindow();
    return result;
}
