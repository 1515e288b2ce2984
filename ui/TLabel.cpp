#include "ui/TLabel.h"

#include "ui/Look.h"

#include <QAccessible>
#include <QPainter>

TLabel::TLabel(QWidget* parent) : TGraphicControl(parent) {}

void TLabel::setCaption(const QString& caption)
{
    caption_ = caption;
    coverTextInWindow(caption_, font());
    adjustToText();
    update();
    // Screen readers hear the new text: the status label's "Image sauvegardée" above all.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TLabel::setFontColor(sign::TColor color)
{
    fontColor_ = color;
    update();
}

void TLabel::setAlignment(Qt::Alignment horizontal)
{
    alignment_ = horizontal;
    update();
}

void TLabel::setWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    adjustToText();
    update();
}

void TLabel::setAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    adjustToText();
}

void TLabel::setLabelFont(const QFont& font)
{
    setFont(font);
    adjustToText();
    update();
}

void TLabel::adjustToText()
{
    // The layout sets fonts and wrapping before the caption: nothing to fit yet.
    if (!autoSize_ || caption_.isEmpty())
        return;
    const QFontMetrics metrics(font());
    const int flags = text().layoutFlags();
    if (wordWrap_) {
        const QRect bounds = metrics.boundingRect(QRect(0, 0, width(), 10000), flags, caption_);
        resize(width(), std::max(bounds.height(), metrics.height()));
    } else {
        const QRect bounds = metrics.boundingRect(QRect(0, 0, 10000, 10000), flags, caption_);
        resize(bounds.width(), metrics.height());
    }
}

void TLabel::paintEvent(QPaintEvent*)
{
    if (caption_.isEmpty() || shownByParent())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(toQColor(fontColor_));
    // Drawn into the label's rectangle: centred text spills over both edges equally and
    // is cut there.
    text().draw(painter, rect());
}
