#include "ui/TEdit.h"

#include "ui/Look.h"
#include "ui/QtTexts.h"

#include <QMouseEvent>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    placeAsWindowed(this);
    setMaxLength(DefaultMaxLength);
    // Bound once here; the window sets the stored text before it sets OnChange, so the
    // stored texts reach no line.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange)
            OnChange(this);
    });
}

void TEdit::setColor(sign::TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(color));
    setPalette(p);
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    useFrenchQtTexts();
    QLineEdit::contextMenuEvent(event);
}
