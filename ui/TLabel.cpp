#include "ui/TLabel.h"

#include "ui/Look.h"

#include <QPainter>

TLabel::TLabel(QWidget* parent) : TGraphicControl(parent) {}

void TLabel::setCaption(const QString& caption)
{
    caption_ = caption;
    adjustToText();
    update();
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

int TLabel::textFlags() const
{
    return int(alignment_) | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextExpandTabs
           | (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
}

void TLabel::adjustToText()
{
    // The layout sets fonts and wrapping before the caption: nothing to fit yet.
    if (!autoSize_ || caption_.isEmpty())
        return;
    const QFontMetrics metrics(font());
    if (wordWrap_) {
        const QRect bounds = metrics.boundingRect(QRect(0, 0, width(), 10000), textFlags(), caption_);
        resize(width(), std::max(bounds.height(), metrics.height()));
    } else {
        const QRect bounds = metrics.boundingRect(QRect(0, 0, 10000, 10000), textFlags(), caption_);
        resize(bounds.width(), metrics.height());
    }
}

void TLabel::paintEvent(QPaintEvent*)
{
    if (caption_.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(toQColor(fontColor_));
    // Drawn unclipped into the label's width: centred text then spills over both edges
    // equally, and the widget's own clip cuts it there.
    painter.drawText(rect(), textFlags(), caption_);
}
