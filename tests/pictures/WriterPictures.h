#pragma once
// Pictures for the writers' tests and benchmarks, drawn here so that every check
// knows exactly what went in.
#include "sign/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace writer_pictures {

using sign::Bitmap;
using sign::rgb;

inline int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

inline void fillRect(Bitmap& b, int x0, int y0, int x1, int y1, sign::Pixel p)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (x >= 0 && y >= 0 && x < b.width && y < b.height)
                b.at(x, y) = p;
}

inline void fillDisc(Bitmap& b, double cx, double cy, double radius, sign::Pixel p)
{
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius)
                b.at(x, y) = p;
}

// A saved sign as the window shows it: the panel colour above, a white board with
// black writing whose edges are smoothed to greys, a slate-blue face with eyes and a
// mouth, on the button-face background. Well under 256 colours.
inline Bitmap signSnapshot()
{
    Bitmap b(132, 122, sign::BtnFacePixel);
    fillRect(b, 8, 6, 124, 58, rgb(255, 255, 255));
    fillRect(b, 8, 6, 124, 7, rgb(0, 0, 0));
    fillRect(b, 8, 57, 124, 58, rgb(0, 0, 0));
    // Letter-like strokes with a two-grey fringe.
    for (int line = 0; line < 3; ++line) {
        const int top = 12 + line * 15;
        for (int letter = 0; letter < 12; ++letter) {
            const int left = 14 + letter * 9;
            fillRect(b, left - 1, top, left + 6, top + 10, rgb(200, 200, 200));
            fillRect(b, left, top, left + 5, top + 10, rgb(110, 110, 110));
            fillRect(b, left + 1, top + (letter % 3), left + 4, top + 9, rgb(0, 0, 0));
            fillRect(b, left + 2, top + 3, left + 3, top + 6, rgb(255, 255, 255));
        }
    }
    fillRect(b, 62, 58, 70, 76, rgb(139, 90, 43)); // the stick
    fillDisc(b, 66, 95, 25, rgb(40, 52, 70));
    fillDisc(b, 66, 95, 23, rgb(96, 125, 160));
    fillDisc(b, 66, 92, 17, rgb(120, 150, 190));
    fillDisc(b, 57, 89, 5, rgb(255, 255, 255));
    fillDisc(b, 75, 89, 5, rgb(255, 255, 255));
    fillDisc(b, 58, 90, 2.5, rgb(0, 0, 0));
    fillDisc(b, 76, 90, 2.5, rgb(0, 0, 0));
    fillRect(b, 58, 104, 75, 107, rgb(170, 30, 40));
    return b;
}

// The same sign with a shaded face (light from two sides, so the channels shade
// differently) and smoothed edges, as a face drawn with shading gives: some hundreds
// of colours.
inline Bitmap shadedSnapshot()
{
    Bitmap b = signSnapshot();
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const double edge = std::hypot(x + 0.5 - 66, y + 0.5 - 95) - 23;
            if (edge > 1 || b.at(x, y) != rgb(120, 150, 190))
                continue;
            const double warm = std::max(0.0, 1.0 - std::hypot(x + 0.5 - 55, y + 0.5 - 84) / 40.0);
            const double cool = std::max(0.0, 1.0 - std::hypot(x + 0.5 - 78, y + 0.5 - 90) / 36.0);
            const double inside = std::min(1.0, std::max(0.0, 1 - edge));
            auto mix = [&](double lit, int outside) {
                return clampByte(int(std::lround(inside * lit + (1 - inside) * outside)));
            };
            b.at(x, y) = rgb(mix(70 + 150 * warm, 96), mix(90 + 90 * warm + 40 * cool, 125), mix(130 + 110 * cool, 160));
        }
    return b;
}

// A small deterministic generator so every run sees the same noise.
struct Noise {
    std::uint32_t state;
    int next(int spread)
    {
        state = state * 1664525u + 1013904223u;
        return int((state >> 16) % std::uint32_t(2 * spread + 1)) - spread;
    }
};

// A smooth gradient over all three channels with some noise: thousands of colours.
inline Bitmap manyColours(int noise = 12)
{
    Bitmap b(132, 122);
    Noise n{12345u};
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const int r = x * 255 / (b.width - 1);
            const int g = y * 255 / (b.height - 1);
            const int bl = int(127.5 + 127.5 * std::sin((x + y) * 0.05));
            b.at(x, y) = rgb(clampByte(r + n.next(noise)), clampByte(g + n.next(noise)),
                             clampByte(bl + n.next(noise)));
        }
    return b;
}

// Exactly 256 colours packed into a small cube (neighbours differ by one step), which a
// quantiser that merges or dithers would blur.
inline Bitmap exactly256Colours()
{
    Bitmap b(132, 122);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const int k = (x + y * 131) % 256;
            b.at(x, y) = rgb(100 + (k & 7), 100 + ((k >> 3) & 7), 100 + (k >> 6));
        }
    return b;
}

inline double psnr(const Bitmap& a, const Bitmap& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const int dr = sign::red(a.pixels[i]) - sign::red(b.pixels[i]);
        const int dg = sign::green(a.pixels[i]) - sign::green(b.pixels[i]);
        const int db = sign::blue(a.pixels[i]) - sign::blue(b.pixels[i]);
        sum += dr * dr + dg * dg + db * db;
    }
    const double mse = sum / (3.0 * double(a.pixels.size()));
    return mse == 0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace writer_pictures
