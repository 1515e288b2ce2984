#include "sign/GifQuantizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace sign {

namespace {

using Colour = std::array<float, 3>;

Colour colourOf(Pixel p) { return {float(red(p)), float(green(p)), float(blue(p))}; }

float distanceSq(const Colour& a, const Colour& b)
{
    const float dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
    return dr * dr + dg * dg + db * db;
}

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
        const std::uint32_t key = ((p >> 6) & 0x3F000) | ((p >> 4) & 0xFC0) | ((p >> 2) & 0x3F);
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
// for the refinement to finish.
// The samples end up grouped by run; `entry` gets each one's run, which is where the
// refinement starts.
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

// The palette entry nearest a colour, found exactly, through a k-d tree: the entries
// are split at the median of the channel in which they spread most, then each half
// again down to a handful, so that a search goes down one side and looks at the other
// only when the splitting plane is nearer than the best entry found. Kept in one array:
// the plane that splits a range is kept at its middle. Ties go to the lowest index.
class PaletteSearch {
public:
    // With `shortcut`, each entry also learns its distance to its nearest neighbour
    // (a quadratic cost, paid once for the remapping), so that a good guess is taken
    // without any search.
    PaletteSearch(const std::vector<Colour>& palette, bool shortcut)
        : nodes_(palette.size()), planes_(palette.size()), clearSq_(palette.size(), 0), colours_(palette)
    {
        for (std::size_t i = 0; i < palette.size(); ++i)
            nodes_[i] = {palette[i], int(i)};
        build(0, nodes_.size());
        if (!shortcut)
            return;
        std::fill(clearSq_.begin(), clearSq_.end(), INFINITY);
        for (std::size_t i = 0; i < palette.size(); ++i)
            for (std::size_t j = i + 1; j < palette.size(); ++j) {
                const float d = distanceSq(palette[i], palette[j]);
                clearSq_[i] = std::min(clearSq_[i], d);
                clearSq_[j] = std::min(clearSq_[j], d);
            }
    }

    // A guess (an entry thought near, or -1) gives the search a bound from the start,
    // and is the answer outright when the colour lies nearer to it than half way to
    // its nearest neighbour.
    int nearest(const Colour& colour, int guess = -1) const { return find(colour, guess, false).index; }

    // The nearest entry, and how much nearer it is than every other entry (a lower
    // bound, in levels): until the entries have moved by that much in all, it stays
    // the nearest.
    std::pair<int, float> nearestWithMargin(const Colour& colour, int guess) const
    {
        const Best best = find(colour, guess, true);
        return {best.index, best.margin};
    }

private:
    struct Node {
        Colour colour;
        int index;
    };
    struct Plane {
        int axis;
        float at;
    };
    struct Best {
        float distance; // squared, to the best entry so far
        int index;
        float runnerUp; // squared, to the second best so far (when asked for)
        float margin;
    };
    std::vector<Node> nodes_;
    std::vector<Plane> planes_; // at the middle of each range that is split
    std::vector<float> clearSq_; // each entry's squared distance to its nearest other entry, or 0
    std::vector<Colour> colours_;

    // Ranges of a few entries are compared one by one: cheaper than splitting further.
    static constexpr std::size_t Bucket = 8;

    void build(std::size_t begin, std::size_t end)
    {
        if (end - begin <= Bucket)
            return;
        Colour low{255, 255, 255}, high{0, 0, 0};
        for (std::size_t i = begin; i < end; ++i)
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], nodes_[i].colour[c]);
                high[c] = std::max(high[c], nodes_[i].colour[c]);
            }
        int axis = 0;
        for (int c = 1; c < 3; ++c)
            if (high[c] - low[c] > high[axis] - low[axis])
                axis = c;
        const std::size_t middle = (begin + end) / 2;
        std::nth_element(nodes_.begin() + std::ptrdiff_t(begin), nodes_.begin() + std::ptrdiff_t(middle),
                         nodes_.begin() + std::ptrdiff_t(end), [axis](const Node& a, const Node& b) {
                             return a.colour[axis] < b.colour[axis] || (a.colour[axis] == b.colour[axis] && a.index < b.index);
                         });
        planes_[middle] = {axis, nodes_[middle].colour[std::size_t(axis)]};
        build(begin, middle);
        build(middle, end);
    }

    Best find(const Colour& colour, int guess, bool withMargin) const
    {
        Best best{INFINITY, -1, INFINITY, 0};
        if (guess >= 0) {
            best.distance = distanceSq(colours_[std::size_t(guess)], colour);
            best.index = guess;
            if (4 * best.distance < clearSq_[std::size_t(guess)]) {
                // Every other entry lies at least clear - d from the colour.
                best.margin = std::sqrt(clearSq_[std::size_t(guess)]) - 2 * std::sqrt(best.distance);
                return best;
            }
        }
        search(0, nodes_.size(), colour, best, withMargin);
        if (withMargin)
            best.margin = std::sqrt(best.runnerUp) - std::sqrt(best.distance);
        return best;
    }

    void consider(const Node& node, const Colour& colour, Best& best) const
    {
        const float d = distanceSq(node.colour, colour);
        if (node.index == best.index) {
            // the guess, already counted
        } else if (d < best.distance || (d == best.distance && node.index < best.index)) {
            best.runnerUp = best.distance;
            best.distance = d;
            best.index = node.index;
        } else if (d < best.runnerUp) {
            best.runnerUp = d;
        }
    }

    // The entries of [begin, end) are split at the middle one's value on its axis: all
    // before it lie on one side of that plane, it and all after it on the other.
    void search(std::size_t begin, std::size_t end, const Colour& colour, Best& best, bool withMargin) const
    {
        if (end - begin <= Bucket) {
            for (std::size_t i = begin; i < end; ++i)
                consider(nodes_[i], colour, best);
            return;
        }
        const std::size_t middle = (begin + end) / 2;
        const Plane& plane = planes_[middle];
        const float across = colour[std::size_t(plane.axis)] - plane.at;
        // The near side first; the far side only if the plane is within reach.
        if (across < 0)
            search(begin, middle, colour, best, withMargin);
        else
            search(middle, end, colour, best, withMargin);
        if (across * across > (withMargin ? best.runnerUp : best.distance))
            return;
        if (across < 0)
            search(middle, end, colour, best, withMargin);
        else
            search(begin, middle, colour, best, withMargin);
    }
};

// k-means over the samples: each goes to its nearest entry, and each entry moves to the
// mean of its pixels, which lowers the squared error at every pass. The passes stop
// when one gains less than half a percent, or no entry moves by half a level. An entry
// left without pixels takes the colour that is served worst, so no slot goes to waste.
std::vector<Colour> refine(std::vector<Colour> palette, const std::vector<Sample>& samples, std::vector<int> entry)
{
    constexpr int MaxPasses = 8;
    constexpr double Worthwhile = 0.005;
    constexpr float Settled = 0.5f;
    // With very many samples (noise), the passes look at an even spread of a few
    // thousand of them, which places the entries nearly as well at a fraction of the
    // cost; one last pass over all then sets each entry to the mean of its own.
    constexpr std::size_t Spread = 4096;
    // Each sample's entry in the last pass (at first its run of the cut), and by how much
    // the entries must move before another could be nearer: most samples keep their
    // entry and need no search. The search's shortcut pays for its quadratic cost only
    // when the samples far outnumber the entries.
    std::vector<float> margin(samples.size(), -1);
    auto passes = [&](std::size_t stride, int most) {
        double lastError = INFINITY;
        for (int pass = 0; pass < most; ++pass) {
            const PaletteSearch search(palette, samples.size() / stride > 16 * palette.size());
            std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
            std::size_t worst = 0;
            float worstError = -1;
            double totalError = 0;
            for (std::size_t i = 0; i < samples.size(); i += stride) {
                const Sample& s = samples[i];
                if (margin[i] <= 0)
                    std::tie(entry[i], margin[i]) = search.nearestWithMargin(s.colour, entry[i]);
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
            std::vector<float> moved(palette.size());
            bool refilled = false;
            for (std::size_t k = 0; k < palette.size(); ++k) {
                Colour next = palette[k];
                if (sums[k][3] > 0)
                    next = {float(sums[k][0] / sums[k][3]), float(sums[k][1] / sums[k][3]), float(sums[k][2] / sums[k][3])};
                else if (!refilled) {
                    next = samples[worst].colour;
                    refilled = true;
                }
                moved[k] = std::sqrt(distanceSq(next, palette[k]));
                palette[k] = next;
            }
            const float farthest = *std::max_element(moved.begin(), moved.end());
            if (farthest <= Settled)
                return;
            // A sample's entry came nearer by at most its move, any other by at most the
            // largest move (a hair more, for rounding).
            for (std::size_t i = 0; i < samples.size(); ++i)
                margin[i] -= moved[std::size_t(entry[i])] + farthest + 1e-3f;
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

} // namespace

std::vector<Pixel> adaptivePalette(const Bitmap& picture, int maxColours)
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
    const std::vector<Colour> refined = refine(std::move(first), samples, std::move(entry));
    std::vector<Pixel> palette;
    for (const Colour& c : refined)
        palette.push_back(rgb(int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))));
    return palette;
}

std::vector<std::uint8_t> ditherToPalette(const Bitmap& picture, const std::vector<Pixel>& palette)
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
    const PaletteSearch search(colours, true);
    // The answers for the colours met last, by their whole levels: a picture repeats
    // its colours, and the error that diffusion adds mostly moves them by a few levels.
    constexpr std::size_t CacheSlots = std::size_t(1) << 16;
    std::vector<std::uint32_t> cachedColour(CacheSlots, 0xFFFFFFFFu); // no colour is 0xFFFFFFFF
    std::vector<std::uint8_t> cachedEntry(CacheSlots);
    int previous = -1;
    auto nearest = [&](const Colour& want) {
        const std::uint32_t key = std::uint32_t(want[0] + 0.5f) << 16 | std::uint32_t(want[1] + 0.5f) << 8
                                  | std::uint32_t(want[2] + 0.5f);
        const std::size_t slot = (key * 2654435761u) >> 16;
        if (cachedColour[slot] != key) {
            cachedColour[slot] = key;
            cachedEntry[slot] = std::uint8_t(search.nearest({float(key >> 16), float((key >> 8) & 0xFF), float(key & 0xFF)}, previous));
        }
        return previous = int(cachedEntry[slot]);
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
                    const float bent = float(std::max(bend(p, row[left], row[right]), bend(p, above[x], beneath[x])));
                    calm = std::clamp((Busy - bent) * (1.0f / (Busy - Calm)), 0.0f, 1.0f);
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
