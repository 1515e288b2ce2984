#include "sign/GifQuantizer.h"

#include "sign/NearestColour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace sign {

namespace {

using Colour = NearestColour::Colour;

Colour colourOf(Pixel p) { return {float(red(p)), float(green(p)), float(blue(p))}; }

float distanceSq(const Colour& a, const Colour& b) { return NearestColour::distanceSq(a, b); }

// A colour standing for some of the picture's pixels, with their number.
struct Sample {
    Colour colour;
    float weight;
};

// The most samples the palette is chosen from: the picture's exact colours when it has
// no more (a sign has a few hundred to a few thousand: its flat areas and the blends
// along every edge and letter, each of which can then get an entry of its own), else
// boxes of colours just small enough to stay under this number. The table that counts
// them stays at 4 MiB at most.
constexpr std::size_t MostSamples = std::size_t(1) << 16;

// The picture's colours gathered in boxes of 2^shift levels a side (at shift 0 each
// colour is a box of its own), each box as the mean of its pixels, with their number, in
// order of first appearance; none when there are more than `most` boxes. The table is
// sized for `most` boxes or the picture's pixels, whichever is fewer, and kept at most
// half full.
std::vector<Sample> colourBoxes(const Bitmap& picture, int shift, std::size_t most)
{
    struct Box {
        Pixel corner;
        std::uint32_t count;     // 0: a free slot
        std::uint64_t r, g, b;   // each pixel's offset from the corner, summed
    };
    std::size_t slots = 2;
    while (slots < 2 * std::min(most, picture.pixels.size()))
        slots *= 2;
    std::vector<Box> table(slots, Box{0, 0, 0, 0, 0});
    std::vector<std::uint32_t> order; // the boxes' slots in order of first appearance
    const Pixel cornerMask = 0xFF000000u | 0x010101u * ((0xFFu << shift) & 0xFFu);
    const std::vector<Pixel>& pixels = picture.pixels;
    for (std::size_t i = 0; i < pixels.size();) {
        // A run of one colour, as along every row of a flat area, is counted at once.
        const Pixel pixel = pixels[i] | 0xFF000000u; // the alpha that drawing lowers is no colour
        std::size_t end = i + 1;
        while (end < pixels.size() && (pixels[end] | 0xFF000000u) == pixel)
            ++end;
        const std::uint32_t run = std::uint32_t(end - i);
        i = end;
        const Pixel corner = pixel & cornerMask;
        std::size_t at = ((corner * 2654435761u) >> 8) & (slots - 1);
        while (table[at].count != 0 && table[at].corner != corner)
            at = (at + 1) & (slots - 1);
        if (table[at].count == 0) {
            if (order.size() == most)
                return {};
            table[at].corner = corner;
            order.push_back(std::uint32_t(at));
        }
        Box& box = table[at];
        box.count += run;
        box.r += std::uint64_t(run) * std::uint32_t(red(pixel) - red(corner));
        box.g += std::uint64_t(run) * std::uint32_t(green(pixel) - green(corner));
        box.b += std::uint64_t(run) * std::uint32_t(blue(pixel) - blue(corner));
    }
    std::vector<Sample> samples;
    samples.reserve(order.size());
    for (const std::uint32_t at : order) {
        const Box& box = table[at];
        const double n = box.count;
        samples.push_back({{float(red(box.corner) + box.r / n), float(green(box.corner) + box.g / n),
                            float(blue(box.corner) + box.b / n)},
                           float(box.count)});
    }
    return samples;
}

// A run of samples with what cutting it needs: its squared error about its mean, the
// channel along which it spreads most, and its mean.
struct Run {
    std::size_t begin, end;
    double error;
    int axis;
    Colour mean;
};

Run describe(const std::vector<Sample>& samples, std::size_t begin, std::size_t end)
{
    double weight = 0, sum[3] = {}, squares[3] = {};
    for (std::size_t i = begin; i < end; ++i) {
        const Sample& s = samples[i];
        weight += s.weight;
        for (int c = 0; c < 3; ++c) {
            sum[c] += double(s.weight) * s.colour[c];
            squares[c] += double(s.weight) * s.colour[c] * s.colour[c];
        }
    }
    Run run{begin, end, 0, 0, {}};
    double widest = -1;
    for (int c = 0; c < 3; ++c) {
        const double spread = std::max(0.0, squares[c] - sum[c] * sum[c] / weight);
        run.error += spread;
        run.mean[c] = float(sum[c] / weight);
        if (spread > widest) {
            widest = spread;
            run.axis = c;
        }
    }
    if (end - begin < 2)
        run.error = 0;
    return run;
}

// The first palette, by cutting the samples in two again and again: always the run
// whose squared error is largest (so entries go where pixels would be served worst,
// not where colours are merely many), across the channel in which it spreads most, at
// its mean (for squared error a better cut than the median). Quick, and close enough
// for k-means to finish. The samples end up grouped by run, and `entry` gets each
// one's run: where k-means starts.
std::vector<Colour> meanCut(std::vector<Sample>& samples, int maxColours, std::vector<int>& entry)
{
    std::vector<Run> runs{describe(samples, 0, samples.size())};
    while (int(runs.size()) < maxColours) {
        std::size_t worst = 0;
        for (std::size_t i = 1; i < runs.size(); ++i)
            if (runs[i].error > runs[worst].error)
                worst = i;
        const Run run = runs[worst];
        if (run.error <= 0)
            break;
        const auto first = samples.begin() + std::ptrdiff_t(run.begin), last = samples.begin() + std::ptrdiff_t(run.end);
        const auto middle =
            std::partition(first, last, [&](const Sample& s) { return s.colour[run.axis] < run.mean[run.axis]; });
        if (middle == first || middle == last) {
            runs[worst].error = 0; // all alike on that channel but for rounding: nothing to cut
            continue;
        }
        const std::size_t cut = std::size_t(middle - samples.begin());
        runs[worst] = describe(samples, run.begin, cut);
        runs.push_back(describe(samples, cut, run.end));
    }
    std::vector<Colour> palette;
    entry.resize(samples.size());
    for (const Run& run : runs) {
        std::fill(entry.begin() + std::ptrdiff_t(run.begin), entry.begin() + std::ptrdiff_t(run.end), int(palette.size()));
        palette.push_back(run.mean);
    }
    return palette;
}

// k-means over the samples: each goes to its nearest entry, and each entry moves to the
// mean of its pixels, which lowers the squared error at every pass. The passes stop
// when one gains less than half a percent, or no entry moves by half a level; most
// pictures settle within four, and on noise a further pass gains a few hundredths of
// a dB. An entry left without pixels takes the sample that is served worst, so no slot
// goes to waste. Each sample's entry in the last pass (at first its run of the cut) is
// the guess for the next: most samples keep theirs.
std::vector<Colour> kMeans(std::vector<Colour> palette, const std::vector<Sample>& samples, std::vector<int>& entry)
{
    constexpr int MaxPasses = 4;
    constexpr double Worthwhile = 0.005;
    constexpr float Settled = 0.5f;
    double lastError = INFINITY;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        const NearestColour search(palette);
        std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
        std::size_t worst = 0;
        float worstError = -1;
        double totalError = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const Sample& s = samples[i];
            entry[i] = search.nearest(s.colour, entry[i]);
            const std::size_t k = std::size_t(entry[i]);
            for (int c = 0; c < 3; ++c)
                sums[k][c] += double(s.weight) * s.colour[c];
            sums[k][3] += s.weight;
            const float error = distanceSq(s.colour, palette[k]) * s.weight;
            totalError += error;
            if (error > worstError) {
                worstError = error;
                worst = i;
            }
        }
        if (lastError - totalError < Worthwhile * totalError)
            break;
        lastError = totalError;
        float farthestSq = 0; // the largest move, squared
        bool refilled = false;
        for (std::size_t k = 0; k < palette.size(); ++k) {
            Colour next = palette[k];
            if (sums[k][3] > 0)
                next = {float(sums[k][0] / sums[k][3]), float(sums[k][1] / sums[k][3]), float(sums[k][2] / sums[k][3])};
            else if (!refilled) {
                next = samples[worst].colour;
                refilled = true;
            }
            farthestSq = std::max(farthestSq, distanceSq(next, palette[k]));
            palette[k] = next;
        }
        if (farthestSq <= Settled * Settled)
            break;
    }
    return palette;
}

std::vector<Pixel> choosePalette(const Bitmap& picture, int maxColours)
{
    if (maxColours < 1 || maxColours > MaxGifColours)
        throw std::invalid_argument("adaptivePalette: " + std::to_string(maxColours)
                                    + " colours asked (1 to 256 are possible)");
    if (picture.pixels.size() > (std::size_t(1) << 30))
        throw std::invalid_argument("adaptivePalette: more than 2^30 pixels");
    std::vector<Sample> samples = colourBoxes(picture, 0, MostSamples);
    // Few enough colours: each keeps its own entry, and the picture comes out exact.
    if (!samples.empty() && samples.size() <= std::size_t(maxColours)) {
        std::vector<Pixel> own;
        for (const Sample& s : samples)
            own.push_back(rgb(int(s.colour[0]), int(s.colour[1]), int(s.colour[2])));
        return own;
    }
    if (picture.pixels.empty())
        return {};
    // Boxes of 16 levels a side are 4096 at most, so the loop ends there at the latest.
    for (int shift = 1; samples.empty(); ++shift)
        samples = colourBoxes(picture, shift, MostSamples);
    std::vector<int> entry;
    const std::vector<Colour> cut = meanCut(samples, maxColours, entry);
    std::vector<Pixel> palette;
    for (const Colour& c : kMeans(cut, samples, entry))
        palette.push_back(rgb(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))));
    return palette;
}

void checkPalette(const Bitmap& picture, std::size_t size)
{
    if (picture.width < 0 || picture.height < 0
        || picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
        throw std::invalid_argument("ditherToPalette: the picture's pixels do not match its size");
    if (picture.pixels.empty() ? size > std::size_t(MaxGifColours) : (size < 1 || size > std::size_t(MaxGifColours)))
        throw std::invalid_argument("ditherToPalette: a palette of " + std::to_string(size)
                                    + " entries (1 to 256 are possible)");
}

// The nearest entry to a colour of whole levels, remembered for the colours met last: a
// picture repeats its colours, and the error that diffusion adds mostly moves them by a
// few levels. Two places per hash, the newer first, so that two busy colours that share
// a hash do not keep pushing each other out.
class RememberedNearest {
public:
    explicit RememberedNearest(const std::vector<Colour>& entries)
        : search_(entries), colours_(Slots, Free), entries_(Slots, 0)
    {
    }

    // `colour` as 0xRRGGBB; `guess` an entry thought near, or -1.
    int nearest(std::uint32_t colour, int guess)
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
        entries_[slot] = std::uint8_t(search_.nearest(levels, guess));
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

// Each pixel, with the error its neighbours passed on, goes to its nearest entry, and
// passes part of its own error on in turn. Rows are scanned in alternate directions so
// that the error does not drift one way.
std::vector<std::uint8_t> remap(const Bitmap& picture, const std::vector<Pixel>& palette)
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
    int previous = -1; // the last pixel's entry: the guess for the next search
    for (int y = 0; y < h; ++y, carried.nextLine()) {
        const Pixel* row = &picture.pixels[std::size_t(y) * std::size_t(w)];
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
            const int k = previous = nearest.nearest(levels, previous);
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

} // namespace

std::vector<Pixel> adaptivePalette(const Bitmap& picture, int maxColours) { return choosePalette(picture, maxColours); }

std::vector<std::uint8_t> ditherToPalette(const Bitmap& picture, const std::vector<Pixel>& palette)
{
    return remap(picture, palette);
}

IndexedPicture quantize(const Bitmap& picture)
{
    IndexedPicture out;
    out.width = picture.width;
    out.height = picture.height;
    out.palette = choosePalette(picture, MaxGifColours);
    out.indices = remap(picture, out.palette);
    return out;
}

} // namespace sign
