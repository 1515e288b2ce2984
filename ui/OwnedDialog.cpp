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
    return dialog.exec();
}
