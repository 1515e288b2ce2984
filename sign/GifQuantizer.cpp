#include "sign/GifQuantizer.h"

#include "sign/NearestColour.h"

#include <algorithm>
#include <array>
#include <optional>
#include <queue>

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

struct ColourCount {
    std::uint32_t rgb;
    std::uint32_t count;
};

int channelOf(std::uint32_t rgb, int c) { return int((rgb >> (16 - 8 * c)) & 0xFF); }

// Each distinct colour once, in order of first appearance, with its number of pixels;
// and, when asked, each pixel's place in that list.
std::vector<ColourCount> countColours(const Bitmap& picture, std::vector<std::uint32_t>* colourOfPixel = nullptr)
{
    int bits = 6;
    while (bits < 30 && (std::size_t(1) << bits) < 2 * picture.pixels.size())
        ++bits;
    const std::size_t slots = std::size_t(1) << bits;
    constexpr std::uint32_t Empty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> keys(slots, Empty);
    std::vector<std::uint32_t> where(slots, 0);
    std::vector<ColourCount> colours;
    if (colourOfPixel)
        colourOfPixel->resize(picture.pixels.size());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const Pixel p = picture.pixels[i];
        const std::uint32_t rgb = p & 0xFFFFFF;
        std::size_t slot = std::size_t((rgb * 2654435761u) >> (32 - bits));
        while (keys[slot] != Empty && keys[slot] != rgb)
            slot = (slot + 1) & (slots - 1);
        if (keys[slot] == Empty) {
            keys[slot] = rgb;
            where[slot] = std::uint32_t(colours.size());
            colours.push_back({rgb, 0});
        }
        ++colours[where[slot]].count;
        if (colourOfPixel)
            (*colourOfPixel)[i] = where[slot];
    }
    return colours;
}

struct OctreeNode {
    std::array<std::int32_t, 8> child;
    std::int32_t parent;
    std::uint32_t count;
    std::array<std::int64_t, 3> sum;
    std::uint8_t depth;
    std::uint8_t children;      // how many of the eight exist
    std::uint8_t innerChildren; // how many of them are not leaves
    bool leaf;
};

// The pixels of one leaf box: their number and the sums of their channels.
struct Gathered {
    std::uint32_t anyColour;
    std::uint32_t count;
    std::array<std::int64_t, 3> sum;
};

class Octree {
public:
    // The colours are first summed per leaf box, so that the tree is walked once per
    // box rather than once per colour.
    Octree(const std::vector<ColourCount>& colours, int levels) : levels_(levels)
    {
        const int shift = 8 - levels_;
        std::vector<std::int32_t> boxIndex(std::size_t(1) << (3 * levels_), -1);
        std::vector<Gathered> boxes;
        boxes.reserve(std::min(colours.size(), boxIndex.size()));
        boxOfColour_.reserve(colours.size());
        for (const ColourCount& c : colours) {
            const std::size_t key = (std::size_t(channelOf(c.rgb, 0) >> shift) << (2 * levels_))
                                    | (std::size_t(channelOf(c.rgb, 1) >> shift) << levels_)
                                    | std::size_t(channelOf(c.rgb, 2) >> shift);
            if (boxIndex[key] < 0) {
                boxIndex[key] = std::int32_t(boxes.size());
                boxes.push_back({c.rgb, 0, {0, 0, 0}});
            }
            boxOfColour_.push_back(std::uint32_t(boxIndex[key]));
            Gathered& box = boxes[std::size_t(boxIndex[key])];
            box.count += c.count;
            for (int i = 0; i < 3; ++i)
                box.sum[i] += std::int64_t(channelOf(c.rgb, i)) * c.count;
        }
        boxColour_.reserve(boxes.size());
        boxMeans_.reserve(boxes.size());
        for (const Gathered& box : boxes) {
            boxColour_.push_back(box.anyColour);
            auto mean = [&](int i) { return std::uint32_t((2 * box.sum[std::size_t(i)] + box.count) / (2 * box.count)); };
            boxMeans_.push_back({(mean(0) << 16) | (mean(1) << 8) | mean(2), box.count});
        }
        nodes_.reserve(boxes.size() * 2 + 64);
        newNode(-1, 0);
        for (const Gathered& box : boxes)
            insert(box);
    }

    // Collapses, one at a time, the node whose children cost the least squared error
    // when they become a single colour, until at most maxLeaves remain. A node can
    // collapse once all its children are leaves.
    void reduceTo(int maxLeaves)
    {
        using Candidate = std::pair<double, std::int32_t>;
        std::vector<Candidate> ready;
        for (std::int32_t n = 0; n < std::int32_t(nodes_.size()); ++n)
            if (!nodes_[n].leaf && nodes_[n].innerChildren == 0)
                ready.push_back({mergeCost(n), n});
        std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> queue(std::greater<>{}, std::move(ready));
        std::vector<Candidate> setAside;
        bool fillExactly = true;
        while (leaves_ > maxLeaves) {
            if (queue.empty()) {
                if (setAside.empty())
                    break;
                // Nothing else can merge: the cheapest set-aside node goes after all.
                for (const Candidate& c : setAside)
                    queue.push(c);
                setAside.clear();
                fillExactly = false;
            }
            const Candidate top = queue.top();
            queue.pop();
            const std::int32_t n = top.second;
            // A node of many children would leave slots unused: merge smaller ones first.
            if (fillExactly && leaves_ - (nodes_[n].children - 1) < maxLeaves) {
                setAside.push_back(top);
                continue;
            }
            nodes_[n].leaf = true;
            leaves_ -= nodes_[n].children - 1;
            const std::int32_t parent = nodes_[n].parent;
            if (parent >= 0 && --nodes_[parent].innerChildren == 0)
                queue.push({mergeCost(parent), parent});
        }
    }

    // One entry per leaf: the mean of the pixels that it holds.
    std::vector<Pixel> leafMeans()
    {
        std::vector<Pixel> palette;
        entryOfNode_.assign(nodes_.size(), 0);
        collect(0, palette);
        return palette;
    }

    // The finest boxes that hold colours: the mean of each one's pixels, and their number.
    const std::vector<ColourCount>& boxMeans() const { return boxMeans_; }
    // For each colour given to the constructor, its place in boxMeans.
    const std::vector<std::uint32_t>& boxOfColour() const { return boxOfColour_; }

    // For each of boxMeans, the entry of leafMeans whose leaf holds it.
    std::vector<std::uint8_t> entryOfBoxes() const
    {
        std::vector<std::uint8_t> entryOfBox(boxColour_.size());
        for (std::size_t i = 0; i < boxColour_.size(); ++i) {
            const std::uint32_t rgb = boxColour_[i];
            std::int32_t n = 0;
            for (int bit = 7; !nodes_[n].leaf; --bit) {
                const int octant = int(((rgb >> (bit + 14)) & 4) | ((rgb >> (bit + 7)) & 2) | ((rgb >> bit) & 1));
                n = nodes_[n].child[std::size_t(octant)];
            }
            entryOfBox[i] = entryOfNode_[std::size_t(n)];
        }
        return entryOfBox;
    }

private:
    int levels_;
    std::vector<OctreeNode> nodes_;
    std::vector<std::uint8_t> entryOfNode_; // filled by leafMeans
    std::vector<std::uint32_t> boxColour_;  // a colour of each finest box that holds colours
    std::vector<ColourCount> boxMeans_;
    std::vector<std::uint32_t> boxOfColour_;
    int leaves_ = 0;

    std::int32_t newNode(std::int32_t parent, int depth)
    {
        OctreeNode node{};
        node.child.fill(-1);
        node.parent = parent;
        node.depth = std::uint8_t(depth);
        node.leaf = depth == levels_;
        nodes_.push_back(node);
        if (node.leaf)
            ++leaves_;
        return std::int32_t(nodes_.size() - 1);
    }

    void insert(const Gathered& box)
    {
        const int rgb[3] = {channelOf(box.anyColour, 0), channelOf(box.anyColour, 1), channelOf(box.anyColour, 2)};
        std::int32_t n = 0;
        for (int depth = 0;; ++depth) {
            OctreeNode& node = nodes_[n];
            node.count += box.count;
            for (int i = 0; i < 3; ++i)
                node.sum[i] += box.sum[i];
            if (depth == levels_)
                return;
            const int bit = 7 - depth;
            const int octant = (((rgb[0] >> bit) & 1) << 2) | (((rgb[1] >> bit) & 1) << 1) | ((rgb[2] >> bit) & 1);
            std::int32_t next = nodes_[n].child[octant];
            if (next < 0) {
                next = newNode(n, depth + 1);
                nodes_[n].child[octant] = next;
                ++nodes_[n].children;
                if (!nodes_[next].leaf)
                    ++nodes_[n].innerChildren;
            }
            n = next;
        }
    }

    static double spread(const OctreeNode& node)
    {
        const double r = double(node.sum[0]), g = double(node.sum[1]), b = double(node.sum[2]);
        return (r * r + g * g + b * b) / node.count;
    }

    // The growth of the squared error when the children's pixels share one mean.
    double mergeCost(std::int32_t n) const
    {
        // Missing children count nothing; the node itself stands in for them, so that
        // the loop has no branch to mispredict.
        double cost = -spread(nodes_[n]);
        for (const std::int32_t c : nodes_[n].child)
            cost += (c >= 0 ? 1.0 : 0.0) * spread(nodes_[std::size_t(c >= 0 ? c : n)]);
        return cost;
    }

    void collect(std::int32_t n, std::vector<Pixel>& palette)
    {
        const OctreeNode& node = nodes_[n];
        if (node.leaf) {
            entryOfNode_[std::size_t(n)] = std::uint8_t(palette.size());
            auto mean = [&](int i) { return int(double(node.sum[i]) / node.count + 0.5); };
            palette.push_back(rgb(mean(0), mean(1), mean(2)));
            return;
        }
        for (const std::int32_t c : node.child)
            if (c >= 0)
                collect(c, palette);
    }
};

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
                auto mean = [&](int c) { return int((2 * s[std::size_t(c)] + s[3]) / (2 * s[3])); };
                next[k] = rgb(mean(0), mean(1), mean(2));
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
    std::vector<Pixel> palette = tree.leafMeans();
    std::vector<std::uint8_t> entryOfBox = tree.entryOfBoxes();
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
