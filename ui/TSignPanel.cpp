#include "ui/TSignPanel.h"

#include "render/SignRenderer.h"

#include <QPainter>

void TSignPanel::showSign(const sign::SignState& sign)
{
    drawn_ = render::renderSignPanel(sign);
    update();
}

void TSignPanel::paintEvent(QPaintEvent* event)
{
    if (drawn_.empty()) {
        TPanel::paintEvent(event);
        return;
    }
    // The drawing's own pixels, opaque, as Qt paints them without a conversion; on a
    // scaled desktop each becomes a square of whole pixels, as the saved picture has it.
    const QImage picture(reinterpret_cast<const uchar*>(drawn_.pixels.data()), drawn_.width, drawn_.height,
                         QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, drawn_.width, drawn_.height), picture);
}
