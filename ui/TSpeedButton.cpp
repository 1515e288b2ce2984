#include "ui/TSpeedButton.h"

#include "ui/BitmapConvert.h"
#include "ui/Look.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
constexpr int Spacing = 4;
}

TSpeedButton::TSpeedButton(QWidget* parent) : TGraphicControl(parent) {}

void TSpeedButton::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void TSpeedButton::setGlyph(const sign::Bitmap& glyph)
{
    glyph_ = toTransparentImage(glyph);
    update();
}

void TSpeedButton::setFlat(bool flat)
{
    flat_ = flat;
    update();
}

void TSpeedButton::setFontColor(sign::TColor color)
{
    fontColor_ = color;
    update();
}

QRect TSpeedButton::contentRect() const
{
    if (flat_)
        return rect().adjusted(1, 1, -1, -1);
    return rect().adjusted(2, 2, -2, -2);
}

TSpeedButton::Placement TSpeedButton::placement() const
{
    const QRect content = contentRect();
    const QFontMetrics metrics(font());
    const int g = glyph_.isNull() ? 0 : glyph_.width();
    const int t = caption_.isEmpty() ? 0 : metrics.horizontalAdvance(caption_);
    const int s = (g == 0 || t == 0) ? 0 : Spacing;
    // Both divisions truncate toward zero, so a glyph as wide as the button stays put.
    const int left = content.left() + (content.width() - (g + s + t) + 1) / 2;
    const int glyphTop = content.top() + (content.height() - glyph_.height() + 1) / 2;
    const int textTop = content.top() + (content.height() - metrics.height() + 1) / 2;
    return {QPoint(left, glyphTop), QRect(left + g + s, textTop, t, metrics.height())};
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool pressed = down_ && pointerIn_;
    const QRect r = rect();
    if (flat_) {
        if (pressed)
            drawBevel(painter, r, BevelShadow, BevelHighlight);
        else if (pointerIn_)
            drawBevel(painter, r, BevelHighlight, BevelShadow);
    } else {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        if (pointerIn_)
            option.state |= QStyle::State_MouseOver;
        style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);
    }

    const Placement at = placement();
    const QPoint shift = pressed ? QPoint(1, 1) : QPoint(0, 0);
    if (!glyph_.isNull())
        painter.drawImage(at.glyph + shift, glyph_);
    if (!caption_.isEmpty()) {
        painter.setFont(font());
        painter.setPen(toQColor(fontColor_));
        painter.drawText(at.caption.translated(shift), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic
                                                        | Qt::TextSingleLine | Qt::TextDontClip,
                         caption_);
    }
}

void TSpeedButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        down_ = true;
        pointerIn_ = true;
        update();
    }
    TGraphicControl::mousePressEvent(event);
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const bool in = rect().contains(event->position().toPoint());
    if (in != pointerIn_) {
        pointerIn_ = in;
        update();
    }
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !down_)
        return;
    down_ = false;
    pointerIn_ = rect().contains(event->position().toPoint());
    update();
    if (pointerIn_ && OnClick)
        OnClick(this);
}

void TSpeedButton::enterEvent(QEnterEvent*)
{
    // A press that the window system took over (a window move) never brings its
    // release here: no button held means the button is up again.
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        down_ = false;
    pointerIn_ = true;
    update();
}

void TSpeedButton::leaveEvent(QEvent*)
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        down_ = false;
    pointerIn_ = false;
    update();
}
