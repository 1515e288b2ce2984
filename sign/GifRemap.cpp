// The remapping of the GIF colour reduction: every pixel to an entry of the palette,
// with an error diffusion that leaves flat areas and edges clean.
#include "sign/GifQuantizer.h"

#include "sign/Errors.h"
#include "sign/NearestColour.h"

#include <algorithm>
#include <cmath>

namespace sign {

namespace {

using Colour = NearestColour::Colour;

Colour colourOf(Pixel p) { return {float(red(p)), float(green(p)), float(blue(p))}; }

void checkPalette(const Bitmap& picture, std::size_t size)
{
    if (picture.width < 0 || picture.height < 0
        || picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
        throw EInvalidGraphic(InvalidBitmapText);
    if (picture.pixels.empty() ? size > std::size_t(MaxGifColours) : (size < 1 || size > std::size_t(MaxGifColours)))
        throw EInvalidGraphic("Une palette GIF de " + std::to_string(size)
                              + " couleurs est donnée : de 1 à 256 sont possibles");
}

// The nearest entry to a colour of whole levels, remembered for the colours met last: a
// picture repeats its colours, and the error that diffusion adds mostly moves them by a
// few levels. Without it, most pictures take 1.3 to 5 times as long. Two places per
// hash, the newer first, so that two busy colours that share a hash do not keep pushing
// each other out (one place: noise takes 1.6 times as long).
class RememberedNearest {
public:
    explicit RememberedNearest(const std::vector<Colour>& entries)
        : search_(entries), colours_(Slots, Free), entries_(Slots, 0)
    {
    }

    // `colour` as 0xRRGGBB.
    int nearest(std::uint32_t colour)
    {
        const std::size_t slot = ((colour * 2654435761u) >> 17) * 2;
        if (colours_[slot] == colour)
            return entries_[slot];
        if (colours_[slot + 1] == colour)
            return entries_[slot + 1];
        colours_[slot + 1] = colours_[slot];
        entries_[slot + 1] = entries_[slot];
        colours_[slot] = colour;
        const Colour levels{float(colour >> 16), float((colour >> 8) & 0xFF), float(colour & 0xFF)};
        entries_[slot] = std::uint8_t(search_.nearest(levels));
        return entries_[slot];
    }

private:
    static constexpr std::size_t Slots = std::size_t(1) << 16;
    static constexpr std::uint32_t Free = 0xFFFFFFFFu; // no colour of 24 bits
    NearestColour search_;
    std::vector<std::uint32_t> colours_;
    std::vector<std::uint8_t> entries_;
};

// How sharply the picture bends at a pixel, between two opposite neighbours: the
// channels' second differences, summed. Nothing on a smooth ramp, however steep (so
// gradients are dithered in full), much at an edge, a letter's stroke or in noise.
int bend(Pixel p, Pixel a, Pixel b)
{
    return std::abs(2 * red(p) - red(a) - red(b)) + std::abs(2 * green(p) - green(a) - green(b))
           + std::abs(2 * blue(p) - blue(a) - blue(b));
}

// How far diffusion is on at a pixel, from 1 to 0. Where the picture bends sharply (an
// edge, a letter, texture, noise) diffusion would only scatter stray dots along the
// change, and the picture's own detail hides bands anyway: diffusion is fully on below
// Calm and off above Busy, both for the error a pixel takes and for the error it passes
// on. Every blend of an edge between two flat colours bends across the edge, so no
// error runs along a letter's fringe either. The rows above and below are the row
// itself at the picture's edge.
float calmness(const Pixel* above, const Pixel* row, const Pixel* below, int x, int width)
{
    constexpr float Calm = 4.0f, Busy = 32.0f;
    const int left = x > 0 ? x - 1 : x, right = x + 1 < width ? x + 1 : x;
    int bent = bend(row[x], row[left], row[right]);
    if (bent < Busy) // else the pixel is busy whatever its column holds
        bent = std::max(bent, bend(row[x], above[x], below[x]));
    return std::clamp((Busy - float(bent)) * (1.0f / (Busy - Calm)), 0.0f, 1.0f);
}

// The error on its way to the pixels of this row and the next (Floyd–Steinberg's
// shares), with a spare column at each end.
struct CarriedError {
    std::vector<Colour> thisRow, nextRow;

    explicit CarriedError(int width) : thisRow(std::size_t(width) + 2, Colour{}), nextRow(thisRow) {}

    const Colour& at(int x) const { return thisRow[std::size_t(x + 1)]; }

    void passOn(int x, int step, const Colour& error)
    {
        for (int c = 0; c < 3; ++c) {
            thisRow[std::size_t(x + 1 + step)][c] += 7 * error[c];
            nextRow[std::size_t(x + 1 - step)][c] += 3 * error[c];
            nextRow[std::size_t(x + 1)][c] += 5 * error[c];
            nextRow[std::size_t(x + 1 + step)][c] += error[c];
        }
    }

    void nextLine()
    {
        std::swap(thisRow, nextRow);
        std::fill(nextRow.begin(), nextRow.end(), Colour{});
    }
};

float clampLevel(float v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

} // namespace

// Each pixel, with the error its neighbours passed on, goes to its nearest entry, and
// passes part of its own error on in turn. Rows are scanned in alternate directions so
// that the error does not drift one way.
std::vector<std::uint8_t> ditherToPalette(const Bitmap& picture, const std::vector<Pixel>& palette)
{
    checkPalette(picture, palette.size());
    // Plain Floyd–Steinberg passes all of the error on, so it piles up into grain that
    // costs closeness; passing on three quarters still breaks up the bands of a
    // gradient. A large error (a colour far from every entry, or the corner of a shape)
    // is damped to a fixed size so that it does not smear over the neighbours, and an
    // error of a few levels is not worth the grain it would make in a flat area.
    constexpr float Passed = 12.0f / 16.0f;
    constexpr float LargeSq = 16.0f * 16.0f;
    constexpr float TinySq = 4.0f * 4.0f;

    const int w = picture.width, h = picture.height;
    std::vector<Colour> entries;
    for (const Pixel p : palette)
        entries.push_back(colourOf(p));
    RememberedNearest nearest(entries);
    CarriedError carried(w);
    std::vector<std::uint8_t> indices(picture.pixels.size());
    for (int y = 0; y < h; ++y, carried.nextLine()) {
        const Pixel* row = picture.pixels.data() + std::size_t(y) * std::size_t(w);
        const Pixel* above = y > 0 ? row - w : row;
        const Pixel* below = y + 1 < h ? row + w : row;
        const int step = (y % 2 == 0) ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = step > 0 ? i : w - 1 - i;
            // The colour wanted: the pixel's own, and the error passed on to it where the
            // picture is calm. The calm is measured only where some error is on the
            // move: a flat area of a palette colour neither takes nor makes any.
            Colour want = colourOf(row[x]);
            std::uint32_t levels = row[x] & 0xFFFFFF;
            float calm = -1;
            const Colour& taken = carried.at(x);
            if (taken[0] != 0 || taken[1] != 0 || taken[2] != 0) {
                calm = calmness(above, row, below, x, w);
                for (int c = 0; c < 3; ++c)
                    want[c] = clampLevel(want[c] + calm * taken[c]);
                levels = std::uint32_t(want[0] + 0.5f) << 16 | std::uint32_t(want[1] + 0.5f) << 8
                         | std::uint32_t(want[2] + 0.5f);
            }
            // Its entry.
            const int k = nearest.nearest(levels);
            indices[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(k);
            // What is left over, passed on where it is worth it.
            Colour error;
            for (int c = 0; c < 3; ++c)
                error[c] = want[c] - entries[std::size_t(k)][c];
            const float size = error[0] * error[0] + error[1] * error[1] + error[2] * error[2];
            if (size <= TinySq)
                continue;
            if (calm < 0)
                calm = calmness(above, row, below, x, w);
            if (calm == 0)
                continue;
            const float scale = Passed * calm * (size > LargeSq ? std::sqrt(LargeSq / size) : 1.0f) / 16.0f;
            for (int c = 0; c < 3; ++c)
                error[c] *= scale;
            carried.passOn(x, step, error);
        }
    }
    return indices;
}

} // namespace sign
