#include "render/LineWriting.h"

#include <QPainter>

namespace render {

QImage lineWriting(const LabelText& label, const QFont& font, sign::TColor colour, QSize size)
{
    const auto glyphs = [&](const QColor& pen) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(pen);
        label.draw(painter, QRect(QPoint(0, 0), size));
        return image;
    };
    // Drawn in black, plain glyphs leave only coverage. Colour glyphs keep their own
    // colours whatever the pen: drawn again in white, the pixels that stay the same are
    // theirs.
    QImage writing = glyphs(Qt::black);
    QImage inWhite;
    for (int y = 0; y < writing.height() && inWhite.isNull(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(writing.constScanLine(y));
        for (int x = 0; x < writing.width(); ++x)
            if (line[x] & 0x00FFFFFFu) {
                inWhite = glyphs(Qt::white);
                break;
            }
    }
    // A pixel covered to 96/255 or more is ink; the writing stays bold and keeps its
    // exact colour.
    constexpr int InkThreshold = 96;
    const QRgb ink = sign::toPixel(colour);
    for (int y = 0; y < writing.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(writing.scanLine(y));
        const auto* white = inWhite.isNull() ? nullptr : reinterpret_cast<const QRgb*>(inWhite.constScanLine(y));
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
    return writing;
}


} // namespace render
