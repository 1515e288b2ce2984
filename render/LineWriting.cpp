/*
 * Draws the line once in black and, if any pixel shows colour, again in white, then turns each
 * pixel fully clear or into solid colour. The black picture supplies the coverage, and comparing
 * it with the white one tells colour glyphs from plain ones.
 */
#include "render/LineWriting.h"

#include "render/LineLayout.h"

#include <QPainter>

namespace render {

QImage lineWriting(const LabelText& label, const QFont& font, sign::TColor colour, QSize size,
                   const FontsInUse& fonts)
{
    QImage writing(size, QImage::Format_ARGB32_Premultiplied);
    writing.fill(Qt::transparent);
    QPainter painter(&writing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const LineLayout line(label, painter.font(), size, fonts);
    // Drawn in black, plain glyphs leave only coverage. Colour glyphs keep their own
    // colours whatever the pen: drawn again in white, the pixels that stay the same are
    // theirs.
    line.draw(painter);
    painter.end();
    QImage inWhite;
    // The white picture also ends this loop, so a line is redrawn at most once, at its first
    // coloured pixel; a line of plain glyphs skips the second drawing.
    for (int y = 0; y < writing.height() && inWhite.isNull(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(writing.constScanLine(y));
        for (int x = 0; x < writing.width(); ++x)
            if (row[x] & 0x00FFFFFFu) {
                inWhite = QImage(size, QImage::Format_ARGB32_Premultiplied);
                inWhite.fill(Qt::transparent);
                QPainter white(&inWhite);
                white.setFont(font);
                white.setPen(Qt::white);
                line.draw(white);
                break;
            }
    }
    const QRgb ink = sign::toPixel(colour);
    for (int y = 0; y < writing.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(writing.scanLine(y));
        const auto* white = inWhite.isNull() ? nullptr : reinterpret_cast<const QRgb*>(inWhite.constScanLine(y));
        for (int x = 0; x < writing.width(); ++x) {
            const QRgb p = row[x];
            // Alpha 95 becomes clear and 96 becomes ink. Clearing comes first because empty pixels
            // are equal in both pictures and would otherwise pass for colour glyphs.
            if (qAlpha(p) < InkCoverage)
                row[x] = 0u;
            else if (white && white[x] == p)
                row[x] = qUnpremultiply(p) | 0xFF000000u;
            else
                row[x] = ink;
        }
    }
    return writing;
}

} // namespace render
