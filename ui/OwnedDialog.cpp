#include "ui/OwnedDialog.h"

#include "ui/Unit1.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

QWidget* dialogOwner(const QWidget& dialog)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != &dialog && active->isVisible())
        return active;
    return Form1 && Form1->isVisible() ? Form1 : nullptr;
}

int execOverOwner(QDialog& dialog)
{
    QWidget* owner = dialogOwner(dialog);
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
