#include "ui/TLabel.h"

#include "ui/Look.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>

TLabel::TLabel(QWidget* parent) : TGraphicControl(parent) {}

void TLabel::setCaption(const QString& caption)
{
    caption_ = caption;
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

void TLabel::setCrispWriting(bool crisp)
{
    crisp_ = crisp;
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
    // Drawn into the label's rectangle: centred text spills over both edges equally and
    // is cut there.
    if (!crisp_) {
        painter.setFont(font());
        painter.setPen(toQColor(fontColor_));
        painter.drawText(rect(), textFlags(), caption_);
        return;
    }
    // Premultiplied, the format that painting takes as it is: the glyphs' coverage is
    // turned in place into the writing, and uncovered pixels stay zero.
    QImage writing(size(), QImage::Format_ARGB32_Premultiplied);
    writing.fill(Qt::transparent);
    {
        QPainter glyphs(&writing);
        glyphs.setFont(font());
        glyphs.setPen(Qt::black);
        glyphs.drawText(rect(), textFlags(), caption_);
    }
    // A pixel covered to 96/255 or more is ink; the writing stays bold and keeps its
    // exact colour.
    constexpr int InkThreshold = 96;
    const QRgb ink = sign::toPixel(fontColor_);
    for (int y = 0; y < writing.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(writing.scanLine(y));
        for (int x = 0; x < writing.width(); ++x)
            line[x] = qAlpha(line[x]) >= InkThreshold ? ink : 0u;
    }
    painter.drawImage(0, 0, writing);
}
