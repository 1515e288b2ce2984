// The palette of the GIF colour reduction: the picture's colours counted, cut in two
// again and again, and refined by k-means. The remapping is in GifRemap.cpp.
#include "sign/GifQuantizer.h"

#include "sign/Errors.h"
#include "sign/NearestColour.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sign {

namespace {

using Colour = NearestColour::Colour;

float distanceSq(const Colour& a, const Colour& b) { return NearestColour::distanceSq(a, b); }

// A colour standing for some of the picture's pixels, with their number.
struct Sample {
    Colour colour;
    float weight;
};

// The most samples the palette is chosen from: the picture's exact colours when it has
// no more (a sign has a few hundred to a few thousand: its flat areas and the blends
// along every edge and letter, each of which can then get an entry of its own), else
// boxes of colours just wide enough to stay under this number. Boxes of 4 levels for
// every picture, as they would be quicker, lose up to 1.3 dB on most signs (one gains
// 0.1) and 5.9 dB on a sign of 428 colours; a limit four times higher gains at most
// 0.04 dB, for a third more time on large photos and twice as much on a large gradient.
constexpr std::size_t MostSamples = std::size_t(1) << 14;

// The picture's colours, each with its number of pixels, in order of first appearance:
// each colour on its own while there are at most `most` of them, else gathered in boxes
// of 2, 4, 8 or 16 levels a side, each box as the mean of its pixels. One pass over the
// picture: when the boxes grow too many, they are merged into boxes twice as wide
// (boxes of 16 levels are 4096 at most, so the merging ends there). A merge leaves at
// least an eighth of `most`, so a result of MaxGifColours samples or fewer holds the
// exact colours. The table is sized for `most` boxes or the picture's pixels,
// whichever is fewer, and kept at most half full: 1 MiB for the largest (2 MiB while
// merging).
std::vector<Sample> colourSamples(const Bitmap& picture, std::size_t most)
{
    struct Box {
        Pixel corner;
        std::uint32_t count;   // 0: a free slot
        std::uint64_t r, g, b; // each pixel's offset from the corner, summed
    };
    std::size_t slots = 2;
    while (slots < 2 * std::min(most, picture.pixels.size()))
        slots *= 2;
    std::vector<Box> table(slots, Box{0, 0, 0, 0, 0});
    std::vector<std::uint32_t> order; // the boxes' slots in order of first appearance
    Pixel cornerMask = 0xFFFFFFFFu;
    auto slotFor = [&](Pixel corner) {
        std::size_t at = ((corner * 2654435761u) >> 8) & (slots - 1);
        while (table[at].count != 0 && table[at].corner != corner)
            at = (at + 1) & (slots - 1);
        return at;
    };
    auto add = [&](Pixel colour, std::uint64_t count, std::uint64_t r, std::uint64_t g, std::uint64_t b) {
        const Pixel corner = colour & cornerMask;
        const std::size_t at = slotFor(corner);
        Box& box = table[at];
        if (box.count == 0) {
            box.corner = corner;
            order.push_back(std::uint32_t(at));
        }
        box.count += std::uint32_t(count);
        box.r += r + count * std::uint32_t(red(colour) - red(corner));
        box.g += g + count * std::uint32_t(green(colour) - green(corner));
        box.b += b + count * std::uint32_t(blue(colour) - blue(corner));
    };
    const std::vector<Pixel>& pixels = picture.pixels;
    for (std::size_t i = 0; i < pixels.size();) {
        // A run of one colour, as along every row of a flat area, is counted at once
        // (without this, a large sign takes half as long again).
        const Pixel pixel = pixels[i] | 0xFF000000u; // the alpha that drawing lowers is no colour
        std::size_t end = i + 1;
        while (end < pixels.size() && (pixels[end] | 0xFF000000u) == pixel)
            ++end;
        while (order.size() >= most && table[slotFor(pixel & cornerMask)].count == 0) {
            // Boxes twice as wide: each box moves to its new corner, merged with those
            // before it that share it.
            cornerMask = 0xFF000000u | 0x010101u * ((cornerMask << 1) & 0xFFu);
            std::vector<Box> narrow(slots, Box{0, 0, 0, 0, 0});
            std::swap(table, narrow);
            std::vector<std::uint32_t> narrowOrder;
            std::swap(order, narrowOrder);
            for (const std::uint32_t at : narrowOrder) {
                const Box& box = narrow[at];
                add(box.corner, box.count, box.r, box.g, box.b);
            }
        }
        add(pixel, end - i, 0, 0, 0);
        i = end;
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

// What the k-means passes look at when there are many samples: every sample of at least
// 1/`count` of the pixels (the flat areas, the blends seen most), and an even spread of
// the others, each standing for the ones skipped beside it. A pass over all the samples
// then sets each entry to the mean of its own.
std::vector<Sample> thinned(const std::vector<Sample>& samples, std::size_t count)
{
    double pixels = 0;
    for (const Sample& s : samples)
        pixels += s.weight;
    const double heavy = pixels / double(count);
    std::size_t light = 0;
    for (const Sample& s : samples)
        light += s.weight < heavy;
    const std::size_t stride = std::max<std::size_t>(1, (light + count - 1) / count);
    std::vector<Sample> kept;
    std::size_t lightSeen = 0;
    for (const Sample& s : samples) {
        if (s.weight >= heavy)
            kept.push_back(s);
        else if (lightSeen++ % stride == 0)
            kept.push_back({s.colour, s.weight * float(stride)});
    }
    return kept;
}

// A run of samples and its best cut: across the channel along which the run spreads
// most, at the level below which the two sides keep the least squared error about
// their means, and by how much that lowers the run's error.
struct Run {
    std::size_t begin, end;
    Colour mean;
    int axis;
    int cutAt;   // the first level of the upper side
    double gain; // 0: nothing to cut
};

Run describe(const std::vector<Sample>& samples, std::size_t begin, std::size_t end)
{
    double weight = 0, sum[3] = {}, squares[3] = {};
    int low[3] = {255, 255, 255}, high[3] = {0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        const Sample& s = samples[i];
        weight += s.weight;
        for (int c = 0; c < 3; ++c) {
            sum[c] += double(s.weight) * s.colour[c];
            squares[c] += double(s.weight) * s.colour[c] * s.colour[c];
            low[c] = std::min(low[c], int(s.colour[c]));
            high[c] = std::max(high[c], int(s.colour[c]));
        }
    }
    Run run{begin, end, {}, 0, 0, 0};
    double widest = -1;
    for (int c = 0; c < 3; ++c) {
        run.mean[c] = float(sum[c] / weight);
        const double spread = squares[c] - sum[c] * sum[c] / weight;
        if (spread > widest) {
            widest = spread;
            run.axis = c;
        }
    }
    // The run's weight and sums at each whole level of the axis, then every cut between
    // two levels tried in one sweep: the squared error left is the run's squared sum
    // less, per side, the square of its sums over its weight.
    const int axis = run.axis;
    std::array<std::array<double, 4>, 256> atLevel;
    for (int v = low[axis]; v <= high[axis]; ++v)
        atLevel[std::size_t(v)] = {0, 0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
        const Sample& s = samples[i];
        auto& level = atLevel[std::size_t(s.colour[axis])];
        for (int c = 0; c < 3; ++c)
            level[c] += double(s.weight) * s.colour[c];
        level[3] += s.weight;
    }
    double whole = 0;
    for (int c = 0; c < 3; ++c)
        whole += sum[c] * sum[c] / weight;
    std::array<double, 4> below{0, 0, 0, 0};
    for (int v = low[axis]; v < high[axis]; ++v) {
        const auto& level = atLevel[std::size_t(v)];
        for (int c = 0; c < 4; ++c)
            below[c] += level[c];
        if (level[3] <= 0)
            continue; // the same cut as at the last level
        double sides = 0;
        for (int c = 0; c < 3; ++c)
            sides += below[c] * below[c] / below[3] + (sum[c] - below[c]) * (sum[c] - below[c]) / (weight - below[3]);
        if (sides - whole > run.gain) {
            run.gain = sides - whole;
            run.cutAt = v + 1;
        }
    }
    return run;
}

// The first palette, by cutting the samples in two again and again: always the run
// whose best cut lowers the squared error most, so that entries go where pixels would
// be served worst, not where colours are merely many. On signs this comes 0.1 to 0.7 dB
// closer than cutting the run of largest error at its mean, in the same time. Quick,
// and close enough for k-means to finish.
std::vector<Colour> leastErrorCut(std::vector<Sample>& samples, int maxColours)
{
    std::vector<Run> runs{describe(samples, 0, samples.size())};
    while (int(runs.size()) < maxColours) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < runs.size(); ++i)
            if (runs[i].gain > runs[best].gain)
                best = i;
        const Run run = runs[best];
        if (run.gain <= 0)
            break;
        const auto middle = std::partition(samples.begin() + std::ptrdiff_t(run.begin), samples.begin() + std::ptrdiff_t(run.end),
                                           [&](const Sample& s) { return int(s.colour[run.axis]) < run.cutAt; });
        const std::size_t cut = std::size_t(middle - samples.begin());
        runs[best] = describe(samples, run.begin, cut);
        runs.push_back(describe(samples, cut, run.end));
    }
    std::vector<Colour> palette;
    for (const Run& run : runs)
        palette.push_back(run.mean);
    return palette;
}

// k-means over the samples: each goes to its nearest entry, and each entry moves to the
// mean of its pixels, which lowers the squared error at every pass. The passes stop
// when one gains less than half a percent, or no entry moves by half a level; most
// pictures settle within four, and on noise a further pass gains a few hundredths of
// a dB. An entry left without pixels takes the sample that is served worst, so no slot
// goes to waste.
std::vector<Colour> kMeans(std::vector<Colour> palette, const std::vector<Sample>& samples, int maxPasses)
{
    constexpr double Worthwhile = 0.005;
    constexpr float Settled = 0.5f;
    double lastError = INFINITY;
    for (int pass = 0; pass < maxPasses; ++pass) {
        const NearestColour search(palette);
        std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
        std::size_t worst = 0;
        float worstError = -1;
        double totalError = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const Sample& s = samples[i];
            const std::size_t k = std::size_t(search.nearest(s.colour));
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

} // namespace

std::vector<Pixel> adaptivePalette(const Bitmap& picture, int maxColours)
{
    if (maxColours < 1 || maxColours > MaxGifColours)
        throw EInvalidGraphic("Une palette GIF de " + std::to_string(maxColours)
                              + " couleurs est demandée : de 1 à 256 sont possibles");
    if (picture.pixels.size() > (std::size_t(1) << 30))
        throw EInvalidGraphic("Une image de plus de 2^30 pixels ne peut pas être réduite en couleurs GIF");
    std::vector<Sample> samples = colourSamples(picture, MostSamples);
    // Few enough colours: each keeps its own entry, and the picture comes out exact.
    if (samples.size() <= std::size_t(maxColours)) {
        std::vector<Pixel> own;
        for (const Sample& s : samples)
            own.push_back(rgb(int(s.colour[0]), int(s.colour[1]), int(s.colour[2])));
        return own;
    }
    // Up to four passes over the samples, or over a few thousand of them and then one
    // over all: a sixth to a fifth quicker on small photos, gradients and noise, a tenth
    // on large photos, for 0.02 to 0.1 dB.
    constexpr int Passes = 4;
    constexpr std::size_t Thinned = 4096;
    std::vector<Colour> chosen = leastErrorCut(samples, maxColours);
    if (samples.size() > 2 * Thinned)
        chosen = kMeans(kMeans(chosen, thinned(samples, Thinned), Passes), samples, 1);
    else
        chosen = kMeans(chosen, samples, Passes);
    std::vector<Pixel> palette;
    for (const Colour& c : chosen)
        palette.push_back(rgb(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))));
    return palette;
}

IndexedPicture quantize(const Bitmap& picture)
{
    IndexedPicture out;
    out.width = picture.width;
    out.height = picture.height;
    out.palette = adaptivePalette(picture, MaxGifColours);
    out.indices = ditherToPalette(picture, out.palette);
    return out;
}

} // namespace sign
