/*
 * Draws hard-edged shapes pixel by pixel, with alpha as the mark that tells drawn pixels from
 * empty ones. A layer from newLayer starts empty, shapes go onto it, outline rings what is drawn,
 * and over lays the result on another image. Ellipses, rectangles and strokes end in dot, which
 * clips and forces full alpha, while fillPolygon paints through QPainter.
 */
#include "Raster.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace artgen {
namespace {

bool inside(const QImage& img, int x, int y)
{
    return x >= 0 && y >= 0 && x < img.width() && y < img.height();
}

bool opaque(const QImage& img, int x, int y)
{
    return inside(img, x, y) && qAlpha(img.pixel(x, y)) != 0;
}

// Whether the centre of pixel (x, y) lies in the ellipse of the bounding box, in
// integers: coordinates doubled so that the centre of an even-sized box is exact.
bool inEllipse(int x, int y, int x0, int y0, int x1, int y1)
{
    // Inside a 256-pixel square box dx * dx * h * h reaches about 4.3 billion, too much for 32
    // bits.
    const std::int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;
    // For a box from 0 to 3, dx runs -3, -1, 1, 3: corner (0, 0) gives 288 > 256 and is left out,
    // while (1, 0) gives 160 and is in.
    const std::int64_t dx = 2 * x + 1 - (x0 + x1 + 1), dy = 2 * y + 1 - (y0 + y1 + 1);
    return dx * dx * h * h + dy * dy * w * w <= w * w * h * h;
}

} // namespace

QImage newLayer(int width, int height)
{
    QImage img(width, height, QImage::Format_ARGB32);
    img.fill(0);
    return img;
}

void dot(QImage& img, int x, int y, QRgb c)
{
    if (inside(img, x, y))
        img.setPixel(x, y, c | 0xff000000u);
}

void fillRect(QImage& img, int x0, int y0, int x1, int y1, QRgb c)
{
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
            dot(img, x, y, c);
}

void fillEllipse(QImage& img, int x0, int y0, int x1, int y1, QRgb c)
{
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (inEllipse(x, y, x0, y0, x1, y1))
                dot(img, x, y, c);
}

void fillEllipseRows(QImage& img, int x0, int y0, int x1, int y1, QRgb c, int fromRow, int toRow)
{
    for (int y = std::max(y0, fromRow); y <= std::min(y1, toRow); ++y)
        for (int x = x0; x <= x1; ++x)
            if (inEllipse(x, y, x0, y0, x1, y1))
                dot(img, x, y, c);
}

void ellipseRim(QImage& img, int x0, int y0, int x1, int y1, QRgb c, int half)
{
    const int mid2 = y0 + y1; // twice the centre row
    for (int y = y0; y <= y1; ++y) {
        // With an odd height the centre row belongs to both halves; rows 0 to 3 split into 0-1 and
        // 2-3.
        if ((half < 0 && 2 * y > mid2) || (half > 0 && 2 * y < mid2))
            continue;
        for (int x = x0; x <= x1; ++x) {
            if (!inEllipse(x, y, x0, y0, x1, y1))
                continue;
            // On the rim when a 4-neighbour falls outside.
            if (!inEllipse(x - 1, y, x0, y0, x1, y1) || !inEllipse(x + 1, y, x0, y0, x1, y1)
                || !inEllipse(x, y - 1, x0, y0, x1, y1) || !inEllipse(x, y + 1, x0, y0, x1, y1))
                dot(img, x, y, c);
        }
    }
}

void fillPolygon(QImage& img, std::initializer_list<QPoint> points, QRgb c)
{
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    // Without this the default black pen would draw a border round the fill.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(c | 0xff000000u));
    p.drawPolygon(QPolygon(QList<QPoint>(points)));
}

void line(QImage& img, int x0, int y0, int x1, int y1, QRgb c, int width)
{
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Widths 1, 2, 3, 4 give offsets 0..0, 0..1, -1..1, -1..2, so an even pen's extra pixel falls
    // right and below.
    const int lo = -(width - 1) / 2, hi = width / 2;
    int err = dx + dy;
    for (;;) {
        fillRect(img, x0 + lo, y0 + lo, x0 + hi, y0 + hi, c);
        if (x0 == x1 && y0 == y1)
            break;
        // Both tests use the value from before either step, so one pass can move diagonally: (0,
        // 0) to (4, 2) goes through (1, 1), (2, 1) and (3, 2).
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void outline(QImage& layer, QRgb ink)
{
    // Neighbours are read from a copy; otherwise fresh ink would count as shape and spread on
    // through the layer.
    const QImage shape = layer.copy();
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (!opaque(shape, x, y)
                && (opaque(shape, x - 1, y) || opaque(shape, x + 1, y) || opaque(shape, x, y - 1)
                    || opaque(shape, x, y + 1)))
                dot(layer, x, y, ink);
}

void over(QImage& dst, const QImage& src)
{
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            if (qAlpha(src.pixel(x, y)) != 0)
                dst.setPixel(x, y, src.pixel(x, y));
}

void recolour(QImage& img, QRgb from, QRgb to)
{
    // Drawn pixels carry alpha 255, so a colour given without alpha would otherwise match none of
    // them.
    from |= 0xff000000u;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == from)
                img.setPixel(x, y, to | 0xff000000u);
}

} // namespace artgen
