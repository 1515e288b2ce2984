#include "ui/TSignPanel.h"

#include "render/SignRenderer.h"

#include <QImage>
#include <QPainter>

void TSignPanel::showSign(const sign::SignState& sign)
{
    sign_ = &sign;
    update();
}

void TSignPanel::paintEvent(QPaintEvent* event)
{
    if (!sign_) {
        TPanel::paintEvent(event);
        return;
    }
    const sign::Bitmap drawn = render::renderSignPanel(*sign_);
    // The drawing's own pixels, opaque, as Qt paints them without a conversion; on a
    // scaled desktop each becomes a square of whole pixels, as the saved picture has it.
    const QImage picture(reinterpret_cast<const uchar*>(drawn.pixels.data()), drawn.width, drawn.height,
                         QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, drawn.width, drawn.height), picture);
}
