/*
 * Shrinks pictures by exact area averaging and pastes the faces into one grid. faceSheet has
 * reduce bring each face to the cell size, then copies it in so that one-pixel lines of the white
 * background stay between cells.
 */
#include "Sheet.h"

#include "FaceKit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace artgen {
namespace {

// How much of source pixel s (of n) falls in output pixel o (of m), in units of 1/m
// of a source pixel: s covers [s*m, s*m + m), o covers [o*n, o*n + n).
int overlap(int s, int o, int n, int m)
{
    const int lo = std::max(s * m, o * n), hi = std::min(s * m + m, o * n + n);
    return std::max(0, hi - lo);
}

} // namespace

QImage reduce(const QImage& src, int width, int height)
{
    const int sw = src.width(), sh = src.height();
    QImage out(width, height, QImage::Format_RGB32);
    // Over one output pixel the vertical overlaps add up to sh and the horizontal ones to sw, so
    // the weights sum to this.
    const std::int64_t total = static_cast<std::int64_t>(sw) * sh;
    for (int oy = 0; oy < height; ++oy) {
        // First and last source rows touched. Shrinking 5 rows to 2, output 0 reads rows 0 to 2
        // with weights 2, 2, 1 and output 1 reads rows 2 to 4 with 1, 2, 2.
        const int y0 = oy * sh / height, y1 = std::min(sh - 1, ((oy + 1) * sh - 1) / height);
        for (int ox = 0; ox < width; ++ox) {
            const int x0 = ox * sw / width, x1 = std::min(sw - 1, ((ox + 1) * sw - 1) / width);
            std::int64_t r = 0, g = 0, b = 0;
            for (int sy = y0; sy <= y1; ++sy) {
                const int wy = overlap(sy, oy, sh, height);
                for (int sx = x0; sx <= x1; ++sx) {
                    const std::int64_t w = static_cast<std::int64_t>(wy) * overlap(sx, ox, sw, width);
                    const QRgb c = src.pixel(sx, sy);
                    r += w * qRed(c);
                    g += w * qGreen(c);
                    b += w * qBlue(c);
                }
            }
            // Adding half the divisor rounds to the nearest value instead of down.
            out.setPixel(ox, oy, qRgb(static_cast<int>((r + total / 2) / total),
                                      static_cast<int>((g + total / 2) / total),
                                      static_cast<int>((b + total / 2) / total)));
        }
    }
    return out;
}

QImage faceSheet(const std::map<int, QImage>& faces)
{
    QImage sheet(SheetWidth, SheetHeight, QImage::Format_RGB32);
    sheet.fill(White);
    const int firstOfRow[3] = {1, 9, 20};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col) {
            // at() throws if a face is absent; faces 17 to 19 are not looked up.
            const QImage cell = reduce(faces.at(firstOfRow[row] + col), CellWidth, CellHeight);
            const int left = 1 + col * (CellWidth + 1), top = 1 + row * (CellHeight + 1);
            for (int y = 0; y < CellHeight; ++y)
                for (int x = 0; x < CellWidth; ++x)
                    sheet.setPixel(left + x, top + y, cell.pixel(x, y));
        }
    return sheet;
}

} // namespace artgen
