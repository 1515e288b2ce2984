#include "sign/GifQuantizer.h"

#include "sign/NearestColour.h"
#include "sign/Octree.h"

#include <algorithm>
#include <array>
#include <optional>

namespace sign {

namespace {

// Octree depth: leaves are 8 × 8 × 8 boxes of colour. Finer leaves only cost time:
// merging always takes the cheapest node first, so they would be merged before any
// coarser node anyway, and the refinement passes move the entries to the means of
// the colours themselves. A picture of thousands of colours stops a level higher, at
// 16 × 16 × 16 boxes: with that many colours nearly every finest box is merged on the
// way down to 256 leaves anyway (the benchmark's gradients get the same palette) and
// the tree is built in a fraction of the time.
constexpr int OctreeLevels = 5;
constexpr int ManyColoursOctreeLevels = 4;
constexpr std::size_t ManyColours = 4096;
constexpr int RefinePasses = 2;

// The distinct colours channel by channel, for the passes that read them again and again.
struct Channels {
    std::vector<int> r, g, b, count;
    std::vector<std::uint32_t> rgb;

    explicit Channels(const std::vector<ColourCount>& colours)
        : r(colours.size()), g(colours.size()), b(colours.size()), count(colours.size()), rgb(colours.size())
    {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            r[i] = channelOf(colours[i].rgb, 0);
            g[i] = channelOf(colours[i].rgb, 1);
            b[i] = channelOf(colours[i].rgb, 2);
            count[i] = int(colours[i].count);
            rgb[i] = colours[i].rgb;
        }
    }
    std::size_t size() const { return rgb.size(); }
};

// Gives the entries left without pixels (and the free slots) the colours that their
// entries serve worst, by squared error times pixels.
void refillWorstServed(std::vector<Pixel>& next, const std::vector<std::size_t>& empty, const Channels& colours,
                       const std::vector<int>& distance)
{
    std::vector<std::size_t> order(colours.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto error = [&](std::size_t i) { return std::int64_t(distance[i]) * colours.count[i]; };
    const std::size_t take = std::min(empty.size(), order.size());
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(take), order.end(),
                      [&](std::size_t x, std::size_t y) { return error(x) > error(y); });
    for (std::size_t i = 0; i < take; ++i)
        next[empty[i]] = Pixel(0xFF000000u | colours.rgb[order[i]]);
}

// The squared distance of each colour to its entry, and per entry the largest of them
// (-1 for an entry that holds no colour).
struct Spread {
    std::vector<int> distance;
    std::vector<int> reach;
};

Spread spreadOf(const Channels& colours, const std::vector<std::uint8_t>& entry, const std::vector<Pixel>& palette)
{
    std::array<int, 256> pr{}, pg{}, pb{};
    for (std::size_t k = 0; k < palette.size(); ++k) {
        pr[k] = red(palette[k]);
        pg[k] = green(palette[k]);
        pb[k] = blue(palette[k]);
    }
    Spread s{std::vector<int>(colours.size()), std::vector<int>(palette.size(), -1)};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::size_t k = entry[i];
        const int dr = colours.r[i] - pr[k], dg = colours.g[i] - pg[k], db = colours.b[i] - pb[k];
        s.distance[i] = dr * dr + dg * dg + db * db;
        s.reach[k] = std::max(s.reach[k], s.distance[i]);
    }
    return s;
}

struct Refined {
    std::vector<Pixel> palette;
    std::vector<std::uint8_t> entry; // per colour: the entry it went to in the last pass
};

// k-means over colours and their pixel counts (the distinct colours, or the means of
// boxes of them): every colour goes to its nearest entry, and the entries move to the
// means of their pixels. The search starts from the entry that
// held the colour before: the nearest entry is found exactly among that entry's
// neighbours, so no pass makes the palette worse. Entries left without pixels, and
// slots the octree left free, take the colours that are served worst.
Refined refine(std::vector<Pixel> palette, const Channels& colours, std::vector<std::uint8_t> entry,
               std::size_t maxColours, int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        Spread spread = spreadOf(colours, entry, palette);
        const NeighbourSearch search(palette, spread.reach);
        std::vector<std::array<std::int64_t, 4>> sums(palette.size(), {0, 0, 0, 0});
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const int r = colours.r[i], g = colours.g[i], b = colours.b[i];
            const int k = search.nearestWithin(r, g, b, entry[i], spread.distance[i]);
            if (k != entry[i]) {
                const Pixel p = palette[std::size_t(k)];
                spread.distance[i] = (r - red(p)) * (r - red(p)) + (g - green(p)) * (g - green(p)) + (b - blue(p)) * (b - blue(p));
                entry[i] = std::uint8_t(k);
            }
            const std::int64_t w = colours.count[i];
            std::array<std::int64_t, 4>& sum = sums[std::size_t(k)];
            sum[0] += r * w;
            sum[1] += g * w;
            sum[2] += b * w;
            sum[3] += w;
        }
        std::vector<Pixel> next(std::max(palette.size(), std::min(maxColours, colours.size())));
        std::vector<std::size_t> empty;
        for (std::size_t k = 0; k < next.size(); ++k) {
            if (k < sums.size() && sums[k][3] > 0) {
                const auto& s = sums[k];
                next[k] = rgb(roundedMean(s[0], s[3]), roundedMean(s[1], s[3]), roundedMean(s[2], s[3]));
            } else {
                empty.push_back(k);
            }
        }
        if (!empty.empty())
            refillWorstServed(next, empty, colours, spread.distance);
        if (next == palette)
            break;
        palette = std::move(next);
    }
    return {std::move(palette), std::move(entry)};
}

int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A palette for more than maxColours colours.
Refined reducedPalette(const std::vector<ColourCount>& colours, const Channels& channels, int maxColours)
{
    Octree tree(colours, colours.size() > ManyColours ? ManyColoursOctreeLevels : OctreeLevels);
    tree.reduceTo(maxColours);
    auto [palette, entryOfBox] = tree.leafPalette();
    int passes = RefinePasses;
    if (tree.boxMeans().size() > 4 * std::size_t(maxColours)) {
        // Far more boxes than entries: the first pass goes over the boxes' means, a
        // fraction of the colours, and places the entries nearly as well.
        Refined coarse = refine(std::move(palette), Channels(tree.boxMeans()), std::move(entryOfBox),
                                std::size_t(maxColours), 1);
        palette = std::move(coarse.palette);
        entryOfBox = std::move(coarse.entry);
        --passes;
    }
    std::vector<std::uint8_t> entry(colours.size());
    for (std::size_t i = 0; i < entry.size(); ++i)
        entry[i] = entryOfBox[tree.boxOfColour()[i]];
    return refine(std::move(palette), channels, std::move(entry), std::size_t(maxColours), passes);
}

std::vector<Pixel> paletteFor(const std::vector<ColourCount>& colours, int maxColours)
{
    if (colours.size() > std::size_t(maxColours))
        return reducedPalette(colours, Channels(colours), maxColours).palette;
    std::vector<Pixel> palette;
    palette.reserve(colours.size());
    for (const ColourCount& c : colours)
        palette.push_back(Pixel(0xFF000000u | c.rgb));
    return palette;
}

// Floyd–Steinberg over the picture, rows in alternate directions; `nearest(i, r, g, b)`
// gives the entry for pixel i with its inherited error.
template <typename Nearest>
std::vector<std::uint8_t> diffuse(const Bitmap& picture, const std::vector<Pixel>& palette, Nearest&& nearest)
{
    const int w = picture.width;
    std::vector<std::uint8_t> indices(picture.pixels.size());
    // Errors in sixteenths, one row ahead, with a spare column at each end.
    std::vector<int> thisRow(std::size_t(w + 2) * 3, 0), nextRow(std::size_t(w + 2) * 3, 0);
    for (int y = 0; y < picture.height; ++y) {
        std::fill(nextRow.begin(), nextRow.end(), 0);
        const int step = (y % 2 == 0) ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = step > 0 ? i : w - 1 - i;
            const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
            const Pixel p = picture.pixels[at];
            int* here = &thisRow[std::size_t(x + 1) * 3];
            // The colour with its inherited error, kept within the cube before the look-up.
            const int want[3] = {clampByte(red(p) + ((here[0] + 8) >> 4)),
                                 clampByte(green(p) + ((here[1] + 8) >> 4)),
                                 clampByte(blue(p) + ((here[2] + 8) >> 4))};
            const int k = nearest(at, want[0], want[1], want[2]);
            indices[at] = std::uint8_t(k);
            const int got[3] = {red(palette[std::size_t(k)]), green(palette[std::size_t(k)]), blue(palette[std::size_t(k)])};
            int* ahead = &thisRow[std::size_t(x + 1 + step) * 3];
            int* belowBehind = &nextRow[std::size_t(x + 1 - step) * 3];
            int* below = &nextRow[std::size_t(x + 1) * 3];
            int* belowAhead = &nextRow[std::size_t(x + 1 + step) * 3];
            for (int c = 0; c < 3; ++c) {
                const int e = want[c] - got[c];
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
    return paletteFor(countColours(picture), maxColours);
}

std::vector<std::uint8_t> ditherToPalette(const Bitmap& picture, const std::vector<Pixel>& palette)
{
    if (palette.empty())
        return std::vector<std::uint8_t>(picture.pixels.size());
    NearestColour nearest(palette);
    return diffuse(picture, palette, [&](std::size_t, int r, int g, int b) { return nearest.find(r, g, b); });
}

IndexedPicture quantize(const Bitmap& picture)
{
    IndexedPicture out;
    out.width = picture.width;
    out.height = picture.height;
    std::vector<std::uint32_t> colourOfPixel;
    const std::vector<ColourCount> colours = countColours(picture, &colourOfPixel);
    if (colours.size() <= std::size_t(MaxGifColours)) {
        // Every colour has its own entry: nothing to spread, each pixel keeps its colour.
        out.palette = paletteFor(colours, MaxGifColours);
        out.indices.assign(colourOfPixel.begin(), colourOfPixel.end());
        return out;
    }
    const Channels channels(colours);
    Refined refined = reducedPalette(colours, channels, MaxGifColours);
    out.palette = std::move(refined.palette);
    // Each pixel's search starts from the entry of its own colour. The inherited error
    // moves the colour away from it: each entry's reach is widened to twice the squared
    // distance of its farthest colour, and a colour pushed farther still goes to the
    // boxes instead.
    Spread spread = spreadOf(channels, refined.entry, out.palette);
    for (int& reach : spread.reach)
        reach *= 2;
    const NeighbourSearch fromGuess(out.palette, spread.reach);
    std::optional<NearestColour> boxes;
    out.indices = diffuse(picture, out.palette, [&](std::size_t at, int r, int g, int b) {
        const int k = fromGuess.nearest(r, g, b, refined.entry[colourOfPixel[at]]);
        if (k >= 0)
            return k;
        if (!boxes)
            boxes.emplace(out.palette);
        return boxes->find(r, g, b);
    });
    return out;
}

} // namespace sign
