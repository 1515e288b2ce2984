#pragma once
// Anti-aliased drawing for the sign-like pictures of the colour reduction's bench set:
// shapes given by their signed distance (negative inside), painted with the share of
// each pixel they cover, and writing from a small set of letters made of strokes and
// arcs, at any size. Plain C++, so that the model's tests can draw them without Qt.
#include "QuantiserPictures.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace quantiser_pictures {

inline constexpr double Pi = 3.14159265358979323846;

// A colour with fractional levels, so that shading is rounded once, when painted.
struct Shade {
    double r, g, b;
};

using ShadeAt = std::function<Shade(double x, double y)>;

inline ShadeAt flat(Shade s)
{
    return [s](double, double) { return s; };
}

// Paints a shape over [x0, x1) × [y0, y1): each pixel takes the shape's colour at its
// centre by the share the shape covers (a one-pixel ramp across the edge, as a
// rasteriser's coverage gives), `opacity` at most.
inline void paint(Bitmap& b, double x0, double y0, double x1, double y1, const std::function<double(double, double)>& distance,
                  const ShadeAt& shade, double opacity = 1.0)
{
    const int xa = std::max(0, int(std::floor(x0)) - 1), xb = std::min(b.width, int(std::ceil(x1)) + 1);
    const int ya = std::max(0, int(std::floor(y0)) - 1), yb = std::min(b.height, int(std::ceil(y1)) + 1);
    for (int y = ya; y < yb; ++y)
        for (int x = xa; x < xb; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double alpha = opacity * coverage(distance(px, py));
            if (alpha <= 0)
                continue;
            const Shade s = shade(px, py);
            b.at(x, y) = blend(b.at(x, y), s.r, s.g, s.b, alpha);
        }
}

inline void paintDisc(Bitmap& b, double cx, double cy, double radius, const ShadeAt& shade)
{
    paint(b, cx - radius, cy - radius, cx + radius, cy + radius,
          [=](double x, double y) { return std::hypot(x - cx, y - cy) - radius; }, shade);
}

// An ellipse's distance, near enough to the true one for a one-pixel ramp.
inline void paintEllipse(Bitmap& b, double cx, double cy, double rx, double ry, const ShadeAt& shade)
{
    paint(b, cx - rx, cy - ry, cx + rx, cy + ry,
          [=](double x, double y) {
              const double u = (x - cx) / rx, v = (y - cy) / ry;
              const double k0 = std::hypot(u, v), k1 = std::hypot(u / rx, v / ry);
              return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min(rx, ry);
          },
          shade);
}

inline void paintRing(Bitmap& b, double cx, double cy, double radius, double halfWidth, const ShadeAt& shade)
{
    const double outer = radius + halfWidth;
    paint(b, cx - outer, cy - outer, cx + outer, cy + outer,
          [=](double x, double y) { return std::abs(std::hypot(x - cx, y - cy) - radius) - halfWidth; }, shade);
}

// A rectangle with rounded corners of `round` pixels.
inline void paintBox(Bitmap& b, double x0, double y0, double x1, double y1, double round, const ShadeAt& shade)
{
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = (x1 - x0) / 2 - round, hy = (y1 - y0) / 2 - round;
    paint(b, x0, y0, x1, y1,
          [=](double x, double y) {
              const double qx = std::abs(x - cx) - hx, qy = std::abs(y - cy) - hy;
              return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - round;
          },
          shade);
}

// The distance to a stroke: a straight segment, or an arc of a circle from angle a0 to
// a1 (radians, increasing clockwise on the picture, 0 pointing right).
struct Stroke2 {
    bool arc;
    double x0, y0, x1, y1; // segment ends, or the arc's centre (x0, y0), radius x1
    double a0, a1;
};

inline Stroke2 line(double x0, double y0, double x1, double y1) { return {false, x0, y0, x1, y1, 0, 0}; }
inline Stroke2 arc(double cx, double cy, double radius, double fromDegrees, double toDegrees)
{
    return {true, cx, cy, radius, 0, fromDegrees * Pi / 180, toDegrees * Pi / 180};
}

inline double strokeDistance(double px, double py, const Stroke2& s)
{
    if (!s.arc) {
        const double dx = s.x1 - s.x0, dy = s.y1 - s.y0, length = dx * dx + dy * dy;
        const double t = length > 0 ? std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / length, 0.0, 1.0) : 0.0;
        return std::hypot(px - s.x0 - t * dx, py - s.y0 - t * dy);
    }
    double angle = std::atan2(py - s.y0, px - s.x0);
    while (angle < s.a0)
        angle += 2 * Pi;
    if (angle <= s.a1)
        return std::abs(std::hypot(px - s.x0, py - s.y0) - s.x1);
    const double ex0 = s.x0 + s.x1 * std::cos(s.a0), ey0 = s.y0 + s.x1 * std::sin(s.a0);
    const double ex1 = s.x0 + s.x1 * std::cos(s.a1), ey1 = s.y0 + s.x1 * std::sin(s.a1);
    return std::min(std::hypot(px - ex0, py - ey0), std::hypot(px - ex1, py - ey1));
}

// A stroke of a pen `halfPen` pixels wide on each side, with round ends.
inline void paintStrokes(Bitmap& b, const std::vector<Stroke2>& strokes, double halfPen, const ShadeAt& shade)
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const Stroke2& s : strokes) {
        const double reach = s.arc ? s.x1 : 0;
        x0 = std::min({x0, s.x0 - reach, s.arc ? x0 : s.x1});
        x1 = std::max({x1, s.x0 + reach, s.arc ? x1 : s.x1});
        y0 = std::min({y0, s.y0 - reach, s.arc ? y0 : s.y1});
        y1 = std::max({y1, s.y0 + reach, s.arc ? y1 : s.y1});
    }
    paint(b, x0 - halfPen, y0 - halfPen, x1 + halfPen, y1 + halfPen,
          [&](double x, double y) {
              double d = 1e9;
              for (const Stroke2& s : strokes)
                  d = std::min(d, strokeDistance(x, y, s));
              return d - halfPen;
          },
          shade);
}

// A letter in a box one unit high: the ascender's top at 0, the small letters' top at
// 0.4, the line at 1, a descender down to 1.3; `width` the box's width.
struct Glyph {
    double width;
    std::vector<Stroke2> strokes;
};

inline const std::map<char, Glyph>& glyphs()
{
    static const std::map<char, Glyph> table = {
        {'a', {0.6, {arc(0.3, 0.7, 0.3, 0, 360), line(0.6, 0.4, 0.6, 1)}}},
        {'b', {0.6, {arc(0.3, 0.7, 0.3, 0, 360), line(0, 0, 0, 1)}}},
        {'c', {0.55, {arc(0.3, 0.7, 0.3, 40, 320)}}},
        {'d', {0.6, {arc(0.3, 0.7, 0.3, 0, 360), line(0.6, 0, 0.6, 1)}}},
        {'e', {0.6, {arc(0.3, 0.7, 0.3, 45, 360), line(0, 0.7, 0.6, 0.7)}}},
        {'f', {0.4, {arc(0.35, 0.22, 0.2, 180, 300), line(0.15, 0.22, 0.15, 1), line(0, 0.4, 0.4, 0.4)}}},
        {'h', {0.56, {line(0, 0, 0, 1), arc(0.28, 0.68, 0.28, 180, 360), line(0.56, 0.68, 0.56, 1)}}},
        {'i', {0.0, {line(0, 0.4, 0, 1), line(0, 0.2, 0, 0.2)}}},
        {'l', {0.0, {line(0, 0, 0, 1)}}},
        {'m', {0.8, {line(0, 0.4, 0, 1), arc(0.2, 0.6, 0.2, 180, 360), line(0.4, 0.6, 0.4, 1), arc(0.6, 0.6, 0.2, 180, 360),
                     line(0.8, 0.6, 0.8, 1)}}},
        {'n', {0.56, {line(0, 0.4, 0, 1), arc(0.28, 0.68, 0.28, 180, 360), line(0.56, 0.68, 0.56, 1)}}},
        {'o', {0.6, {arc(0.3, 0.7, 0.3, 0, 360)}}},
        {'p', {0.6, {arc(0.3, 0.7, 0.3, 0, 360), line(0, 0.4, 0, 1.3)}}},
        {'r', {0.35, {line(0, 0.4, 0, 1), arc(0.35, 0.75, 0.35, 190, 280)}}},
        {'s', {0.45, {arc(0.22, 0.55, 0.15, 90, 330), arc(0.22, 0.85, 0.15, -90, 150)}}},
        {'t', {0.4, {line(0.15, 0.1, 0.15, 1), line(0, 0.4, 0.4, 0.4)}}},
        {'u', {0.56, {line(0, 0.4, 0, 0.72), arc(0.28, 0.72, 0.28, 0, 180), line(0.56, 0.4, 0.56, 1)}}},
        {'v', {0.6, {line(0, 0.4, 0.3, 1), line(0.3, 1, 0.6, 0.4)}}},
        {'!', {0.0, {line(0, 0, 0, 0.7), line(0, 1, 0, 1)}}},
        {'A', {0.7, {line(0, 1, 0.35, 0), line(0.35, 0, 0.7, 1), line(0.17, 0.6, 0.53, 0.6)}}},
        {'C', {0.65, {arc(0.5, 0.5, 0.5, 45, 315)}}},
        {'E', {0.55, {line(0, 0, 0, 1), line(0, 0, 0.55, 0), line(0, 0.5, 0.45, 0.5), line(0, 1, 0.55, 1)}}},
        {'H', {0.65, {line(0, 0, 0, 1), line(0.65, 0, 0.65, 1), line(0, 0.5, 0.65, 0.5)}}},
        {'L', {0.5, {line(0, 0, 0, 1), line(0, 1, 0.5, 1)}}},
        {'N', {0.65, {line(0, 1, 0, 0), line(0, 0, 0.65, 1), line(0.65, 1, 0.65, 0)}}},
        {'O', {0.9, {arc(0.45, 0.5, 0.45, 0, 360)}}},
        {'S', {0.55, {arc(0.27, 0.26, 0.24, 90, 340), arc(0.27, 0.74, 0.26, -90, 160)}}},
        {'T', {0.65, {line(0, 0, 0.65, 0), line(0.325, 0, 0.325, 1)}}},
        {'U', {0.65, {line(0, 0, 0, 0.68), arc(0.325, 0.68, 0.325, 0, 180), line(0.65, 0, 0.65, 0.68)}}},
        {'V', {0.7, {line(0, 0, 0.35, 1), line(0.35, 1, 0.7, 0)}}},
    };
    return table;
}

// How wide `text` is when written `size` pixels high (ascender to line).
inline double textWidth(const std::string& text, double size)
{
    double width = 0;
    for (const char c : text) {
        const auto found = glyphs().find(c);
        width += (found == glyphs().end() ? 0.35 : found->second.width + 0.22) * size;
    }
    return width;
}

// Writes `text` with its ascender's top-left at (left, top), `size` pixels high, with a
// pen `weight` times the usual; letters it does not know are spaces.
inline void drawText(Bitmap& b, double left, double top, double size, const std::string& text, const ShadeAt& shade,
                     double weight = 1.0)
{
    const double halfPen = weight * std::max(0.55, 0.055 * size);
    double x = left;
    for (const char c : text) {
        const auto found = glyphs().find(c);
        if (found == glyphs().end()) {
            x += 0.35 * size;
            continue;
        }
        std::vector<Stroke2> placed;
        for (Stroke2 s : found->second.strokes) {
            s.x0 = x + s.x0 * size;
            s.y0 = top + s.y0 * size;
            if (s.arc)
                s.x1 *= size;
            else {
                s.x1 = x + s.x1 * size;
                s.y1 = top + s.y1 * size;
            }
            placed.push_back(s);
        }
        paintStrokes(b, placed, halfPen, shade);
        x += (found->second.width + 0.22) * size;
    }
}

// `text` centred on x = centre.
inline void drawCentredText(Bitmap& b, double centre, double top, double size, const std::string& text,
                            const ShadeAt& shade, double weight = 1.0)
{
    drawText(b, centre - textWidth(text, size) / 2, top, size, text, shade, weight);
}

} // namespace quantiser_pictures
