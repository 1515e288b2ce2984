#include "ui/TSpeedButton.h"

#include "ui/BitmapConvert.h"
#include "ui/Look.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>

namespace {
constexpr int Spacing = 4;
}

TSpeedButton::TSpeedButton(QWidget* parent) : TGraphicControl(parent)
{
    // Tab only: a press never takes the focus from the edit box the user types in, so
    // the window looks as it always did to whoever uses the mouse.
    setFocusPolicy(Qt::TabFocus);
}

void TSpeedButton::setCaption(const QString& caption)
{
    caption_ = caption;
    updateToolTip();
    update();
}

void TSpeedButton::setHint(const QString& hint)
{
    hint_ = hint;
    updateToolTip();
}

void TSpeedButton::setShortcutText(const QString& shortcut)
{
    shortcut_ = shortcut;
    updateToolTip();
}

void TSpeedButton::updateToolTip()
{
    // A button with a caption and no hint of its own shows its caption, with the key.
    const QString hint = hint_.isEmpty() && !shortcut_.isEmpty() ? caption_ : hint_;
    setToolTip(shortcut_.isEmpty() ? hint : hint + QStringLiteral(" (") + shortcut_ + QLatin1Char(')'));
}

void TSpeedButton::click()
{
    if (OnClick)
        OnClick(this);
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
    // Over the glyph where it fills the button: the frame must show on any of them.
    if (hasFocus())
        drawFocusFrame(painter, flat_ ? r.adjusted(1, 1, -1, -1) : r.adjusted(3, 3, -3, -3));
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

void TSpeedButton::keyPressEvent(QKeyEvent* event)
{
    const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                           || event->key() == Qt::Key_Enter;
    if (!activates || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        TGraphicControl::keyPressEvent(event);
        return;
    }
    // A held key clicks once.
    if (!event->isAutoRepeat())
        click();
}

void TSpeedButton::focusInEvent(QFocusEvent*)
{
    update();
}

void TSpeedButton::focusOutEvent(QFocusEvent*)
{
    update();
}

void TSpeedButton::leaveEvent(QEvent*)
{
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        down_ = false;
    pointerIn_ = false;
    update();
}
