#include "ui/TLabel.h"

#include "ui/FontFallback.h"
#include "ui/Look.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>

TLabel::TLabel(QWidget* parent) : TGraphicControl(parent) {}

void TLabel::setCaption(const QString& caption)
{
    caption_ = caption;
    coverText(caption_, font());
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

bool TLabel::placesTabbedLine() const
{
    // Qt expands tabs only in left-aligned text, and draws them as spaces elsewhere.
    return !wordWrap_ && !(alignment_ & Qt::AlignLeft) && caption_.contains(u'\t');
}

int TLabel::leftAlignedFlags() const
{
    return (textFlags() & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;
}

void TLabel::drawCaption(QPainter& painter) const
{
    if (!placesTabbedLine()) {
        painter.drawText(rect(), textFlags(), caption_);
        return;
    }
    // The line with its tabs expanded to the label's tab stops, as a left-aligned line
    // has them, then placed as the label aligns.
    const qreal width = painter.boundingRect(QRectF(rect()), leftAlignedFlags(), caption_).width();
    const qreal left = (alignment_ & Qt::AlignRight) ? rect().width() - width : (rect().width() - width) / 2;
    painter.drawText(QRectF(left, 0, width, height()), leftAlignedFlags(), caption_);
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
        const int flags = placesTabbedLine() ? leftAlignedFlags() : textFlags();
        const QRect bounds = metrics.boundingRect(QRect(0, 0, 10000, 10000), flags, caption_);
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
        drawCaption(painter);
        return;
    }
    // Premultiplied, the format that painting takes as it is: the glyphs' coverage is
    // turned in place into the writing, and uncovered pixels stay zero.
    QImage writing = glyphImage(Qt::black);
    // Drawn in black, plain glyphs leave only coverage. Colour glyphs (emoji from a font
    // of the machine) keep their own colours whatever the pen: drawn again in white, the
    // pixels that stay the same are theirs.
    QImage inWhite;
    for (int y = 0; y < writing.height() && inWhite.isNull(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(writing.constScanLine(y));
        for (int x = 0; x < writing.width(); ++x)
            if (line[x] & 0x00FFFFFFu) {
                inWhite = glyphImage(Qt::white);
                break;
            }
    }
    // A pixel covered to 96/255 or more is ink; the writing stays bold and keeps its
    // exact colour. Colour glyphs are cut at the same coverage and keep their colours.
    constexpr int InkThreshold = 96;
    const QRgb ink = sign::toPixel(fontColor_);
    for (int y = 0; y < writing.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(writing.scanLine(y));
        const QRgb* white = inWhite.isNull() ? nullptr : reinterpret_cast<const QRgb*>(inWhite.constScanLine(y));
        for (int x = 0; x < writing.width(); ++x) {
            const QRgb p = line[x];
            if (qAlpha(p) < InkThreshold)
                line[x] = 0u;
            else if (white && white[x] == p)
                line[x] = qUnpremultiply(p) | 0xFF000000u;
            else
                line[x] = ink;
        }
    }
    painter.drawImage(0, 0, writing);
}

QImage TLabel::glyphImage(const QColor& pen) const
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter glyphs(&image);
    glyphs.setFont(font());
    glyphs.setPen(pen);
    drawCaption(glyphs);
    return image;
}
