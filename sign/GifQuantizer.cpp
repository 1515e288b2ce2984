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

// The picture's own colours, in order of first appearance, when there are at most
// `limit` of them; none when there are more. The set never holds more than limit + 1
// colours, so a small table serves any picture.
std::vector<Pixel> ownColours(const Bitmap& picture, int limit)
{
    constexpr std::size_t Slots = 1024; // more than twice MaxGifColours + 1: probes stay short
    constexpr Pixel Free = 0;           // every colour goes in with its alpha set
    std::array<Pixel, Slots> slots{};
    std::vector<Pixel> colours;
    for (const Pixel p : picture.pixels) {
        const Pixel key = p | 0xFF000000u;
        std::size_t at = ((key * 2654435761u) >> 22) & (Slots - 1);
        while (slots[at] != Free && slots[at] != key)
            at = (at + 1) & (Slots - 1);
        if (slots[at] == key)
            continue;
        if (int(colours.size()) == limit)
            return {};
        slots[at] = key;
        colours.push_back(key);
    }
    return colours;
}

// A colour standing for some of the picture's pixels, with their number.
struct Sample {
    Colour colour;
    float weight;
};

// The box of 4 × 4 × 4 levels that holds a colour, as 18 bits.
std::uint32_t boxKey(Pixel p) { return ((p >> 6) & 0x3F000) | ((p >> 4) & 0xFC0) | ((p >> 2) & 0x3F); }

// The picture's colours gathered in boxes of 4 × 4 × 4 levels, each box as the mean of
// its pixels: at most 2^18 samples whatever the picture's size, so that choosing the
// palette costs little more for a photo than for a gradient, and fine enough that no
// entry is placed worse by it. Within a box each channel is summed as its offset from
// the box's corner (0 to 3), which 32 bits hold for up to 2^30 pixels.
std::vector<Sample> boxSamples(const Bitmap& picture)
{
    struct Box {
        std::uint32_t key, count, r, g, b;
    };
    std::vector<std::int32_t> boxOf(std::size_t(1) << 18, -1);
    std::vector<Box> boxes;
    for (const Pixel p : picture.pixels) {
        const std::uint32_t key = boxKey(p);
        if (boxOf[key] < 0) {
            boxOf[key] = std::int32_t(boxes.size());
            boxes.push_back({key, 0, 0, 0, 0});
        }
        Box& box = boxes[std::size_t(boxOf[key])];
        ++box.count;
        box.r += (p >> 16) & 3;
        box.g += (p >> 8) & 3;
        box.b += p & 3;
    }
    std::vector<Sample> samples;
    samples.reserve(boxes.size());
    for (const Box& box : boxes) {
        const float n = float(box.count);
        samples.push_back({{float((box.key >> 12) << 2) + float(box.r) / n, float(((box.key >> 6) & 0x3F) << 2) + float(box.g) / n,
                            float((box.key & 0x3F) << 2) + float(box.b) / n},
                           n});
    }
    return samples;
}

// A run of samples with what splitting it needs: its squared error about its mean, the
// channel along which it spreads most, and its mean on that channel.
struct Run {
    std::size_t begin, end;
    double error;
    int axis;
    float mean;
    Colour centre;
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
    Run run{begin, end, 0, 0, 0, {}};
    double widest = -1;
    for (int c = 0; c < 3; ++c) {
        const double spread = std::max(0.0, squares[c] - sum[c] * sum[c] / weight);
        run.error += spread;
        run.centre[c] = float(sum[c] / weight);
        if (spread > widest) {
            widest = spread;
            run.axis = c;
        }
    }
    run.mean = run.centre[run.axis];
    if (end - begin < 2)
        run.error = 0;
    return run;
}

// The first palette, by cutting the colours in two again and again: always the run
// whose squared error is largest (so entries go where pixels would be served worst,
// not where colours are merely many), across the channel in which it spreads most, at
// its mean (for squared error a better cut than the median). Quick, and close enough
// for the refinement to finish. The samples end up grouped by run, and `entry` gets
// each one's run: where the refinement starts.
std::vector<Colour> medianCut(std::vector<Sample>& samples, int maxColours, std::vector<int>& entry)
{
    std::vector<Run> runs{describe(samples, 0, samples.size())};
    while (int(runs.size()) < maxColours) {
        const auto worst = std::max_element(runs.begin(), runs.end(),
                                            [](const Run& a, const Run& b) { return a.error < b.error; });
        if (worst->error <= 0)
            break;
        const Run run = *worst;
        const auto first = samples.begin() + std::ptrdiff_t(run.begin), last = samples.begin() + std::ptrdiff_t(run.end);
        const auto middle = std::partition(first, last, [&](const Sample& s) { return s.colour[run.axis] < run.mean; });
        if (middle == first || middle == last) {
            worst->error = 0; // all alike on that channel but for rounding: nothing to cut
            continue;
        }
        const std::size_t cut = std::size_t(middle - samples.begin());
        *worst = describe(samples, run.begin, cut);
        runs.push_back(describe(samples, cut, run.end));
    }
    std::vector<Colour> palette;
    entry.resize(samples.size());
    for (const Run& run : runs) {
        std::fill(entry.begin() + std::ptrdiff_t(run.begin), entry.begin() + std::ptrdiff_t(run.end), int(palette.size()));
        palette.push_back(run.centre);
    }
    return palette;
}

// k-means over the samples: each goes to its nearest entry, and each entry moves to the
// mean of its pixels, which lowers the squared error at every pass. The passes stop
// when one gains less than half a percent, or no entry moves by half a level. An entry
// left without pixels takes the colour that is served worst, so no slot goes to waste.
// `entry` ends with each sample's entry in the last pass.
std::vector<Colour> refine(std::vector<Colour> palette, const std::vector<Sample>& samples, std::vector<int>& entry)
{
    // Most pictures settle sooner; on noise each pass beyond the fourth gains only
    // 0.01 to 0.02 dB, for a twentieth of the time.
    constexpr int MaxPasses = 4;
    constexpr double Worthwhile = 0.005;
    constexpr float Settled = 0.5f;
    // With very many samples (noise), the passes look at an even spread of a few
    // thousand of them, which places the entries nearly as well at a fraction of the
    // cost; one last pass over all then sets each entry to the mean of its own.
    constexpr std::size_t Spread = 4096;
    // Each sample's entry in the last pass (at first its run of the cut) is the guess
    // for the next: most samples keep their entry, and then no search is needed.
    auto passes = [&](std::size_t stride, int most) {
        double lastError = INFINITY;
        for (int pass = 0; pass < most; ++pass) {
            const NearestColour search(palette);
            std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
            std::size_t worst = 0;
            float worstError = -1;
            double totalError = 0;
            for (std::size_t i = 0; i < samples.size(); i += stride) {
                const Sample& s = samples[i];
                entry[i] = search.nearest(s.colour, entry[i]);
                const std::size_t k = std::size_t(entry[i]);
                auto& sum = sums[k];
                for (int c = 0; c < 3; ++c)
                    sum[c] += double(s.weight) * s.colour[c];
                sum[3] += s.weight;
                const float error = distanceSq(s.colour, palette[k]) * s.weight;
                totalError += error;
                if (error > worstError) {
                    worstError = error;
                    worst = i;
                }
            }
            if (lastError - totalError < Worthwhile * totalError)
                return;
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
                return;
        }
    };
    const std::size_t stride = std::max<std::size_t>(1, samples.size() / Spread);
    passes(stride, MaxPasses);
    if (stride > 1)
        passes(1, 1);
    return palette;
}

// How sharply the picture bends at a pixel, between two opposite neighbours: the
// channels' second differences, summed. Nothing on a smooth ramp, however steep (so
// gradients are dithered in full), much at an edge, a letter's stroke or in noise.
int bend(Pixel p, Pixel a, Pixel b)
{
    return std::abs(2 * red(p) - red(a) - red(b)) + std::abs(2 * green(p) - green(a) - green(b))
           + std::abs(2 * blue(p) - blue(a) - blue(b));
}

float clampLevel(float v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

void checkPalette(const Bitmap& picture, std::size_t size)
{
    if (picture.width < 0 || picture.height < 0
        || picture.pixels.size() != std::size_t(picture.width) * std::size_t(picture.height))
        throw std::invalid_argument("ditherToPalette: the picture's pixels do not match its size");
    if (picture.pixels.empty() ? size > std::size_t(MaxGifColours) : (size < 1 || size > std::size_t(MaxGifColours)))
        throw std::invalid_argument("ditherToPalette: a palette of " + std::to_string(size)
                                    + " entries (1 to 256 are possible)");
}

// The palette, and for each box of 4 × 4 × 4 levels that holds some of the picture's
// colours the entry its colours went to in the last k-means pass (-1 elsewhere): a
// guess that spares the remapping most of its searches.
std::vector<Pixel> choosePalette(const Bitmap& picture, int maxColours, std::vector<std::int16_t>* guesses)
{
    if (maxColours < 1 || maxColours > MaxGifColours)
        throw std::invalid_argument("adaptivePalette: " + std::to_string(maxColours)
                                    + " colours asked (1 to 256 are possible)");
    if (picture.pixels.size() > (std::size_t(1) << 30))
        throw std::invalid_argument("adaptivePalette: more than 2^30 pixels");
    // Few enough colours: each keeps its own entry, and the picture comes out exact.
    std::vector<Pixel> own = ownColours(picture, maxColours);
    if (!own.empty() || picture.pixels.empty())
        return own;
    // Too many: a first palette cut from the colours, then refined where it matters.
    std::vector<Sample> samples = boxSamples(picture);
    std::vector<int> entry;
    std::vector<Colour> first = medianCut(samples, maxColours, entry);
    const std::vector<Colour> refined = refine(std::move(first), samples, entry);
    if (guesses) {
        guesses->assign(std::size_t(1) << 18, -1);
        // A sample, the mean of its box's colours, lies in that box.
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const Colour& c = samples[i].colour;
            (*guesses)[boxKey(rgb(int(c[0]), int(c[1]), int(c[2])))] = std::int16_t(entry[i]);
        }
    }
    std::vector<Pixel> palette;
    for (const Colour& c : refined)
        palette.push_back(rgb(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))));
    return palette;
}

std::vector<std::uint8_t> remap(const Bitmap& picture, const std::vector<Pixel>& palette, const std::vector<std::int16_t>* guesses)
{
    checkPalette(picture, palette.size());
    // How the error travels. Plain Floyd–Steinberg passes all of it on, so it piles up
    // into grain that costs closeness; passing on three quarters still breaks up the
    // bands of a gradient. A large error (a colour far from every entry, or the corner
    // of a shape) is damped to a fixed size so that it does not smear over the
    // neighbours, and an error of a few levels is not worth the grain it would make in
    // a flat area.
    constexpr float Passed = 12.0f / 16.0f;
    constexpr float LargeSq = 16.0f * 16.0f;
    constexpr float TinySq = 4.0f * 4.0f;
    // Where the picture bends sharply (an edge, a letter, texture, noise) diffusion would
    // only scatter stray dots along the change, and the picture's own detail hides bands
    // anyway: the bend turns diffusion down, from fully on below Calm to off above Busy,
    // both for the error a pixel takes and for the error it passes on.
    constexpr float Calm = 4.0f, Busy = 32.0f;

    const int w = picture.width, h = picture.height;
    std::vector<Colour> colours;
    for (const Pixel p : palette)
        colours.push_back(colourOf(p));
    const NearestColour search(colours);
    // The answers for the colours met last, by their whole levels: a picture repeats
    // its colours, and the error that diffusion adds mostly moves them by a few levels.
    // Two places per hash, the newer first, so that two busy colours that share a hash
    // do not keep pushing each other out.
    constexpr std::size_t CacheSlots = std::size_t(1) << 16;
    std::vector<std::uint32_t> cachedColour(CacheSlots, 0xFFFFFFFFu); // no colour is 0xFFFFFFFF
    std::vector<std::uint8_t> cachedEntry(CacheSlots);
    int previous = -1;
    auto nearest = [&](const Colour& want) {
        const std::uint32_t key = std::uint32_t(want[0] + 0.5f) << 16 | std::uint32_t(want[1] + 0.5f) << 8
                                  | std::uint32_t(want[2] + 0.5f);
        const std::size_t slot = ((key * 2654435761u) >> 17) * 2;
        if (cachedColour[slot] == key)
            return previous = cachedEntry[slot];
        if (cachedColour[slot + 1] == key)
            return previous = cachedEntry[slot + 1];
        cachedColour[slot + 1] = cachedColour[slot];
        cachedEntry[slot + 1] = cachedEntry[slot];
        cachedColour[slot] = key;
        // The entry that the colour's box went to while the palette was chosen is
        // often the nearest, else near it; the left neighbour's otherwise.
        const int chosen = guesses ? (*guesses)[boxKey(key)] : -1;
        const int guess = chosen >= 0 ? chosen : previous;
        cachedEntry[slot] = std::uint8_t(search.nearest({float(key >> 16), float((key >> 8) & 0xFF), float(key & 0xFF)}, guess));
        return previous = cachedEntry[slot];
    };
    std::vector<std::uint8_t> indices(picture.pixels.size());
    // Errors of this row and the next, with a spare column at each end; rows are
    // scanned in alternate directions so that the error does not drift one way.
    std::vector<Colour> thisRow(std::size_t(w) + 2, Colour{}), nextRow(std::size_t(w) + 2, Colour{});
    for (int y = 0; y < h; ++y) {
        std::fill(nextRow.begin(), nextRow.end(), Colour{});
        const Pixel* row = &picture.pixels[std::size_t(y) * std::size_t(w)];
        const Pixel* above = y > 0 ? row - w : row;
        const Pixel* beneath = y + 1 < h ? row + w : row;
        const int step = (y % 2 == 0) ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = step > 0 ? i : w - 1 - i;
            const Pixel p = row[x];
            // The bend is measured only where some error is on the move: a flat area of a
            // palette colour neither takes nor makes any.
            float calm = -1;
            auto calmHere = [&] {
                if (calm < 0) {
                    const int left = x > 0 ? x - 1 : x, right = x + 1 < w ? x + 1 : x;
                    int bent = bend(p, row[left], row[right]);
                    if (bent < Busy) // else the pixel is busy whatever its column holds
                        bent = std::max(bent, bend(p, above[x], beneath[x]));
                    calm = std::clamp((Busy - float(bent)) * (1.0f / (Busy - Calm)), 0.0f, 1.0f);
                }
                return calm;
            };
            const Colour& inherited = thisRow[std::size_t(x + 1)];
            Colour want = colourOf(p);
            if (inherited[0] != 0 || inherited[1] != 0 || inherited[2] != 0) {
                const float taken = calmHere();
                for (int c = 0; c < 3; ++c)
                    want[c] = clampLevel(want[c] + taken * inherited[c]);
            }
            const int k = nearest(want);
            indices[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(k);
            Colour error;
            for (int c = 0; c < 3; ++c)
                error[c] = want[c] - colours[std::size_t(k)][c];
            const float size = error[0] * error[0] + error[1] * error[1] + error[2] * error[2];
            if (size <= TinySq || calmHere() == 0)
                continue;
            const float scale = Passed * calm * (size > LargeSq ? std::sqrt(LargeSq / size) : 1.0f) / 16.0f;
            Colour& ahead = thisRow[std::size_t(x + 1 + step)];
            Colour& belowBehind = nextRow[std::size_t(x + 1 - step)];
            Colour& below = nextRow[std::size_t(x + 1)];
            Colour& belowAhead = nextRow[std::size_t(x + 1 + step)];
            for (int c = 0; c < 3; ++c) {
                const float e = error[c] * scale;
                ahead[c] += 7 * e;
                belowBehind[c] += 3 * e;
                below[c] += 5 * e;
                belowAhead[c] += e;
            }
        }
        std::swap(thisRow, nextRow);
    }
    return indices;
}

} // namespace

std::vector<Pixel> adaptivePalette(const Bitmap& picture, int maxColours)
{
    return choosePalette(picture, maxColours, nullptr);
}

std::vector<std::uint8_t> ditherToPalette(const Bitmap& picture, const std::vector<Pixel>& palette)
{
    return remap(picture, palette, nullptr);
}

IndexedPicture quantize(const Bitmap& picture)
{
    IndexedPicture out;
    out.width = picture.width;
    out.height = picture.height;
    std::vector<std::int16_t> guesses;
    out.palette = choosePalette(picture, MaxGifColours, &guesses);
    out.indices = remap(picture, out.palette, guesses.empty() ? nullptr : &guesses);
    return out;
}

} // namespace sign
