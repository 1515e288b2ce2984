#pragma once
// Pictures the GIF colour reduction is judged on (the whole set is in
// QuantiserBenchSet.h), and the noise, coverage and letters they are drawn with: smooth
// gradients, photo-like fields, anti-aliased writing on a shaded board, noise of some
// 16 000 colours and a sign whose face is a photo. All drawn here,
// from fixed seeds, at any size: each picture scales its features with its size, so a
// larger one is the same scene in more pixels.
#include "sign/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quantiser_pictures {

using sign::Bitmap;
using sign::Pixel;

// A hash of a position and a seed: the same noise on every run and every machine.
inline std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A value in [0, 1) from a position.
inline double unit(std::uint32_t x, std::uint32_t y, std::uint32_t seed) { return hash(x, y, seed) / 4294967296.0; }

inline int toByte(double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); }

inline Pixel colour(double r, double g, double b) { return sign::rgb(toByte(r), toByte(g), toByte(b)); }

// Value noise: random values on a grid `cell` pixels apart, joined smoothly (smoothstep),
// in [0, 1).
inline double smoothNoise(double x, double y, double cell, std::uint32_t seed)
{
    const double gx = x / cell, gy = y / cell;
    const double fx0 = std::floor(gx), fy0 = std::floor(gy);
    const auto ix = std::uint32_t(std::int64_t(fx0) + 4096), iy = std::uint32_t(std::int64_t(fy0) + 4096);
    double tx = gx - fx0, ty = gy - fy0;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double top = unit(ix, iy, seed) * (1 - tx) + unit(ix + 1, iy, seed) * tx;
    const double bottom = unit(ix, iy + 1, seed) * (1 - tx) + unit(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Several octaves of value noise, the coarsest `cell` pixels wide, in about [0, 1).
inline double fractalNoise(double x, double y, double cell, int octaves, std::uint32_t seed)
{
    double sum = 0, weight = 0, amplitude = 1;
    for (int o = 0; o < octaves; ++o) {
        sum += amplitude * smoothNoise(x, y, cell, seed + std::uint32_t(o) * 7919u);
        weight += amplitude;
        amplitude *= 0.5;
        cell *= 0.5;
    }
    return sum / weight;
}

// How much of a pixel a shape covers, from the signed distance of the pixel's centre to
// the shape's edge (negative inside): a one-pixel ramp, as anti-aliased drawing gives.
inline double coverage(double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); }

inline Pixel blend(Pixel under, double r, double g, double b, double alpha)
{
    return colour(sign::red(under) * (1 - alpha) + r * alpha, sign::green(under) * (1 - alpha) + g * alpha,
                  sign::blue(under) * (1 - alpha) + b * alpha);
}

// A smooth gradient over all three channels, no noise: every step of a channel shows as
// a band when the palette or the dithering is poor.
inline Bitmap smoothGradient(int width, int height)
{
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            b.at(x, y) = colour(30 + 200 * u, 40 + 180 * v, 127.5 + 110 * std::sin(3.0 * (u + v)));
        }
    return b;
}

// A photograph as far as colour reduction can tell: soft light over smooth fields of
// colour, a few soft-edged round shapes with their own shading, fine texture and a
// little sensor noise.
inline Bitmap photoLike(int width, int height, std::uint32_t seed = 1)
{
    Bitmap b(width, height);
    const double scale = std::min(width, height);
    struct Blob {
        double cx, cy, radius, r, g, bl;
    };
    std::vector<Blob> blobs;
    for (std::uint32_t i = 0; i < 5; ++i)
        blobs.push_back({unit(i, 1, seed) * width, unit(i, 2, seed) * height, (0.12 + 0.2 * unit(i, 3, seed)) * scale,
                         40 + 200 * unit(i, 4, seed), 40 + 200 * unit(i, 5, seed), 40 + 200 * unit(i, 6, seed)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double px = (x + 0.5) * 132.0 / scale, py = (y + 0.5) * 132.0 / scale;
            const double hueA = fractalNoise(px, py, 70, 3, seed);
            const double hueB = fractalNoise(px, py, 50, 3, seed + 100);
            const double light = 0.55 + 0.45 * fractalNoise(px, py, 90, 2, seed + 200);
            double r = (60 + 170 * hueA) * light, g = (50 + 150 * hueB) * light, bl = (70 + 120 * (1 - hueA)) * light;
            for (const Blob& s : blobs) {
                const double d = std::hypot(x + 0.5 - s.cx, y + 0.5 - s.cy);
                // A soft edge a few pixels wide, and light from the top left on the shape.
                const double inside = std::clamp((s.radius - d) / (0.02 * scale + 1), 0.0, 1.0);
                const double shade = 0.6 + 0.5 * std::clamp(1 - std::hypot(x + 0.5 - s.cx + 0.4 * s.radius,
                                                                          y + 0.5 - s.cy + 0.4 * s.radius) / (1.5 * s.radius), 0.0, 1.0);
                r = r * (1 - inside) + s.r * shade * inside;
                g = g * (1 - inside) + s.g * shade * inside;
                bl = bl * (1 - inside) + s.bl * shade * inside;
            }
            const double texture = 18 * (fractalNoise(px, py, 6, 2, seed + 300) - 0.5);
            const double grain = 3 * (unit(std::uint32_t(x), std::uint32_t(y), seed + 400) - 0.5)
                                 + 3 * (unit(std::uint32_t(x), std::uint32_t(y), seed + 401) - 0.5);
            b.at(x, y) = colour(r + texture + grain, g + texture + grain, bl + texture * 0.8 + grain);
        }
    return b;
}

// Letters as strokes in a unit box (x right, y down): enough shapes (straight, slanted,
// round) to give the edges of real writing.
struct Stroke {
    double x0, y0, x1, y1;
};

inline const std::vector<std::vector<Stroke>>& strokeLetters()
{
    static const std::vector<std::vector<Stroke>> letters = {
        {{0, 0, 0, 1}, {1, 0, 1, 1}, {0, 0.5, 1, 0.5}},                                // H
        {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, 0.5, 0.7, 0.5}, {0, 1, 1, 1}},               // E
        {{0, 1, 0.5, 0}, {0.5, 0, 1, 1}, {0.25, 0.55, 0.75, 0.55}},                   // A
        {{0, 0, 0.5, 1}, {0.5, 1, 1, 0}},                                              // V
        {{0, 1, 0, 0}, {0, 0, 1, 1}, {1, 1, 1, 0}},                                    // N
        {{0, 0, 1, 0}, {0.5, 0, 0.5, 1}},                                              // T
        {{0.5, 0, 1, 0.3}, {1, 0.3, 1, 0.7}, {1, 0.7, 0.5, 1}, {0.5, 1, 0, 0.7}, {0, 0.7, 0, 0.3}, {0, 0.3, 0.5, 0}}, // O
        {{0, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 1}},                                    // Z
        {{0, 0, 0, 1}, {0, 1, 0.9, 1}},                                                // L
        {{1, 0.15, 0.5, 0}, {0.5, 0, 0, 0.25}, {0, 0.25, 1, 0.75}, {1, 0.75, 0.5, 1}, {0.5, 1, 0, 0.85}}, // S
    };
    return letters;
}

inline double distanceToSegment(double px, double py, const Stroke& s)
{
    const double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    const double t = std::clamp(((px - s.x0) * dx + (py - s.y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - s.x0 - t * dx, py - s.y0 - t * dy);
}

// Lines of anti-aliased letters `letterHeight` pixels high, in the colour (r, g, b),
// inside the rectangle [left, right) × [top, bottom).
inline void drawWriting(Bitmap& b, int left, int top, int right, int bottom, double letterHeight, double r, double g,
                        double bl, std::uint32_t seed)
{
    const double letterWidth = 0.6 * letterHeight, advance = 0.95 * letterHeight;
    const double halfPen = std::max(0.6, 0.07 * letterHeight);
    const auto& letters = strokeLetters();
    int line = 0;
    for (double y0 = top + 0.3 * letterHeight; y0 + letterHeight <= bottom; y0 += 1.6 * letterHeight, ++line) {
        int k = 0;
        for (double x0 = left + 0.3 * letterHeight; x0 + letterWidth <= right; x0 += advance, ++k) {
            if (hash(std::uint32_t(k), std::uint32_t(line), seed) % 6 == 0)
                continue; // a space between words
            const auto& strokes = letters[hash(std::uint32_t(k), std::uint32_t(line), seed + 1) % letters.size()];
            const int xa = std::max(0, int(x0 - halfPen - 1)), xb = std::min(b.width, int(x0 + letterWidth + halfPen + 2));
            const int ya = std::max(0, int(y0 - halfPen - 1)), yb = std::min(b.height, int(y0 + letterHeight + halfPen + 2));
            for (int y = ya; y < yb; ++y)
                for (int x = xa; x < xb; ++x) {
                    double d = 1e9;
                    for (const Stroke& s : strokes)
                        d = std::min(d, distanceToSegment((x + 0.5 - x0) / letterWidth * letterWidth, y + 0.5 - y0,
                                                          {s.x0 * letterWidth, s.y0 * letterHeight, s.x1 * letterWidth,
                                                           s.y1 * letterHeight}));
                    const double alpha = coverage(d - halfPen);
                    if (alpha > 0)
                        b.at(x, y) = blend(b.at(x, y), r, g, bl, alpha);
                }
        }
    }
}

// Dark anti-aliased writing on a board shaded from cream to pale blue, on a darker
// shaded background: the flat-looking board must stay clean and the letters' edges sharp.
inline Bitmap writingOnGradient(int width, int height)
{
    Bitmap b(width, height);
    const double scale = std::min(width, height) / 122.0;
    const int margin = int(std::lround(6 * scale));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            const bool board = x >= margin && x < width - margin && y >= margin && y < height - margin;
            b.at(x, y) = board ? colour(250 - 40 * u, 244 - 20 * v, 215 + 35 * u) : colour(70 + 60 * v, 90 + 40 * u, 120);
        }
    drawWriting(b, margin, margin, width - margin, height - margin, 11 * scale, 25, 20, 60, 5);
    return b;
}

// Noise of 16 000 colours: 16 000 random colours dealt to the pixels in turn, so that
// even the window's 132 × 122 holds all of them.
inline Bitmap colourNoise(int width, int height)
{
    constexpr std::uint32_t Colours = 16000;
    Bitmap b(width, height);
    for (std::size_t i = 0; i < b.pixels.size(); ++i)
        b.pixels[i] = Pixel(0xFF000000u | (hash(std::uint32_t(i % Colours), 0, 78) & 0xFFFFFF));
    return b;
}

// A saved sign whose face is a photograph: the window's grey around a white board with
// three lines of black anti-aliased writing, a stick, and a round photo face with a soft
// edge. 132 × 122, as the window saves it.
inline Bitmap signWithPhotoFace()
{
    Bitmap b(132, 122, sign::BtnFacePixel);
    for (int y = 6; y < 58; ++y)
        for (int x = 8; x < 124; ++x)
            b.at(x, y) = (y == 6 || y == 57) ? sign::rgb(0, 0, 0) : sign::rgb(255, 255, 255);
    drawWriting(b, 10, 8, 122, 56, 10, 0, 0, 0, 9);
    for (int y = 58; y < 76; ++y)
        for (int x = 62; x < 70; ++x)
            b.at(x, y) = sign::rgb(139, 90, 43);
    const Bitmap photo = photoLike(132, 122, 3);
    for (int y = 66; y < 122; ++y)
        for (int x = 36; x < 97; ++x) {
            const double alpha = coverage(std::hypot(x + 0.5 - 66, y + 0.5 - 95) - 26);
            if (alpha > 0) {
                const Pixel p = photo.at(x, y);
                b.at(x, y) = blend(b.at(x, y), sign::red(p), sign::green(p), sign::blue(p), alpha);
            }
        }
    return b;
}

} // namespace quantiser_pictures
