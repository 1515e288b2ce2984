#pragma once
// Hard-edged drawing on ARGB32 layers: every pixel is either left alone or set to
// exactly the given opaque colour, so no colour ever blends into another.
#include <QImage>
#include <QPoint>

#include <initializer_list>

namespace artgen {

constexpr QRgb White = 0xffffffff;
constexpr QRgb Black = 0xff000000;

QImage newLayer(int width, int height);

void dot(QImage& img, int x, int y, QRgb c);
// Rectangles and ellipses are given by their bounding box, both ends included.
void fillRect(QImage& img, int x0, int y0, int x1, int y1, QRgb c);
void fillEllipse(QImage& img, int x0, int y0, int x1, int y1, QRgb c);
// Only the rows from `fromRow` to `toRow` of the ellipse.
void fillEllipseRows(QImage& img, int x0, int y0, int x1, int y1, QRgb c, int fromRow, int toRow);
// The one-pixel rim of an ellipse; `half` < 0 keeps the upper half only, > 0 the lower.
void ellipseRim(QImage& img, int x0, int y0, int x1, int y1, QRgb c, int half = 0);
void fillPolygon(QImage& img, std::initializer_list<QPoint> points, QRgb c);
// A straight stroke stamped with a square pen of `width` pixels.
void line(QImage& img, int x0, int y0, int x1, int y1, QRgb c, int width = 1);

// Sets every transparent pixel that touches an opaque one (left, right, above, below)
// to `ink`: the dark rim around a cartoon part.
void outline(QImage& layer, QRgb ink);
// Copies the opaque pixels of `src` over `dst`.
void over(QImage& dst, const QImage& src);
// Replaces one colour by another, for shading a shape drawn in a marker colour.
void recolour(QImage& img, QRgb from, QRgb to);

} // namespace artgen
