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
// the colours themselves.
constexpr int OctreeLevels = 5;
constexpr int RefinePasses = 3;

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
    std::array<double, 3> sum;
    std::uint8_t depth;
    std::uint8_t children;      // how many of the eight exist
    std::uint8_t innerChildren; // how many of them are not leaves
    bool leaf;
};

// The pixels of one leaf box: their number and the sums of their channels.
struct Gathered {
    std::uint32_t anyColour;
    std::uint32_t count;
    std::array<double, 3> sum;
};

class Octree {
public:
    // The colours are first summed per leaf box, so that the tree is walked once per
    // box rather than once per colour.
    explicit Octree(const std::vector<ColourCount>& colours)
    {
        constexpr int shift = 8 - OctreeLevels;
        std::vector<std::int32_t> boxIndex(std::size_t(1) << (3 * OctreeLevels), -1);
        std::vector<Gathered> boxes;
        for (const ColourCount& c : colours) {
            const std::size_t key = (std::size_t(channelOf(c.rgb, 0) >> shift) << (2 * OctreeLevels))
                                    | (std::size_t(channelOf(c.rgb, 1) >> shift) << OctreeLevels)
                                    | std::size_t(channelOf(c.rgb, 2) >> shift);
            if (boxIndex[key] < 0) {
                boxIndex[key] = std::int32_t(boxes.size());
                boxes.push_back({c.rgb, 0, {0, 0, 0}});
            }
            Gathered& box = boxes[std::size_t(boxIndex[key])];
            box.count += c.count;
            for (int i = 0; i < 3; ++i)
                box.sum[i] += double(channelOf(c.rgb, i)) * c.count;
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
    std::vector<Pixel> leafMeans() const
    {
        std::vector<Pixel> palette;
        collect(0, palette);
        return palette;
    }

private:
    std::vector<OctreeNode> nodes_;
    int leaves_ = 0;

    std::int32_t newNode(std::int32_t parent, int depth)
    {
        OctreeNode node{};
        node.child.fill(-1);
        node.parent = parent;
        node.depth = std::uint8_t(depth);
        node.leaf = depth == OctreeLevels;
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
            if (depth == OctreeLevels)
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
        return (node.sum[0] * node.sum[0] + node.sum[1] * node.sum[1] + node.sum[2] * node.sum[2]) / node.count;
    }

    // The growth of the squared error when the children's pixels share one mean.
    double mergeCost(std::int32_t n) const
    {
        double cost = -spread(nodes_[n]);
        for (const std::int32_t c : nodes_[n].child)
            if (c >= 0)
                cost += spread(nodes_[c]);
        return cost;
    }

    void collect(std::int32_t n, std::vector<Pixel>& palette) const
    {
        const OctreeNode& node = nodes_[n];
        if (node.leaf) {
            auto mean = [&](int i) { return int(node.sum[i] / node.count + 0.5); };
            palette.push_back(rgb(mean(0), mean(1), mean(2)));
            return;
        }
        for (const std::int32_t c : node.child)
            if (c >= 0)
                collect(c, palette);
    }
};

// Every distinct colour's pixels go to their nearest entry; the entries move to the
// means of their pixels (k-means). The first pass searches exactly; the passes after
// it search among the entries that were candidates for the colour's box before the
// move, which hold the colour's own entry, so no pass makes the palette worse.
// Entries left without pixels, and slots the octree left free, take the colours that
// are served worst; later passes look at those entries for every colour.
// Gives the entries left without pixels (and the free slots) the colours that their
// current entries serve worst, by squared error times pixels. Returns the slots given.
std::vector<std::uint8_t> refillWorstServed(std::vector<Pixel>& next, const std::vector<std::size_t>& empty,
                                            const std::vector<Pixel>& palette, const std::vector<ColourCount>& colours,
                                            const std::vector<std::uint8_t>& assigned)
{
    std::vector<std::int64_t> error(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const Pixel p = palette[assigned[i]];
        const int dr = channelOf(colours[i].rgb, 0) - red(p), dg = channelOf(colours[i].rgb, 1) - green(p),
                  db = channelOf(colours[i].rgb, 2) - blue(p);
        error[i] = std::int64_t(dr * dr + dg * dg + db * db) * colours[i].count;
    }
    std::vector<std::size_t> order(colours.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const std::size_t take = std::min(empty.size(), order.size());
    std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(take), order.end(),
                      [&](std::size_t x, std::size_t y) { return error[x] > error[y]; });
    std::vector<std::uint8_t> given;
    for (std::size_t i = 0; i < take; ++i) {
        next[empty[i]] = Pixel(0xFF000000u | colours[order[i]].rgb);
        given.push_back(std::uint8_t(empty[i]));
    }
    return given;
}

std::vector<Pixel> refine(std::vector<Pixel> palette, const std::vector<ColourCount>& colours, std::size_t maxColours)
{
    constexpr std::size_t MaxRefilled = 16;
    std::optional<NearestColour> candidates;
    std::vector<std::uint8_t> refilled; // entries given new colours since the candidates were made
    std::vector<std::uint8_t> assigned(colours.size());
    for (int pass = 0; pass < RefinePasses; ++pass) {
        const bool exact = !candidates;
        if (exact) {
            candidates.emplace(palette);
            refilled.clear();
        }
        std::vector<std::array<std::int64_t, 4>> sums(palette.size(), {0, 0, 0, 0});
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const int r = channelOf(colours[i].rgb, 0), g = channelOf(colours[i].rgb, 1), b = channelOf(colours[i].rgb, 2);
            const int k = exact ? candidates->nearest(r, g, b) : candidates->nearestAfterMove(r, g, b, palette, refilled);
            assigned[i] = std::uint8_t(k);
            const std::int64_t w = colours[i].count;
            sums[std::size_t(k)][0] += r * w;
            sums[std::size_t(k)][1] += g * w;
            sums[std::size_t(k)][2] += b * w;
            sums[std::size_t(k)][3] += w;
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
        if (!empty.empty()) {
            const std::vector<std::uint8_t> given = refillWorstServed(next, empty, palette, colours, assigned);
            refilled.insert(refilled.end(), given.begin(), given.end());
            if (refilled.size() > MaxRefilled)
                candidates.reset();
        }
        if (next == palette)
            break;
        palette = std::move(next);
    }
    return palette;
}

int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

std::vector<Pixel> paletteFor(const std::vector<ColourCount>& colours, int maxColours)
{
    if (colours.size() <= std::size_t(maxColours)) {
        std::vector<Pixel> palette;
        palette.reserve(colours.size());
        for (const ColourCount& c : colours)
            palette.push_back(Pixel(0xFF000000u | c.rgb));
        return palette;
    }
    Octree tree(colours);
    tree.reduceTo(maxColours);
    return refine(tree.leafMeans(), colours, std::size_t(maxColours));
}

} // namespace

std::vector<Pixel> adaptivePalette(const Bitmap& picture, int maxColours)
{
    return paletteFor(countColours(picture), maxColours);
}

std::vector<std::uint8_t> ditherToPalette(const Bitmap& picture, const std::vector<Pixel>& palette)
{
    const int w = picture.width;
    std::vector<std::uint8_t> indices(picture.pixels.size());
    if (palette.empty())
        return indices;
    NearestColour nearest(palette);
    // Errors in sixteenths, one row ahead, with a spare column at each end.
    std::vector<int> thisRow(std::size_t(w + 2) * 3, 0), nextRow(std::size_t(w + 2) * 3, 0);
    for (int y = 0; y < picture.height; ++y) {
        std::fill(nextRow.begin(), nextRow.end(), 0);
        const int step = (y % 2 == 0) ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = step > 0 ? i : w - 1 - i;
            const Pixel p = picture.at(x, y);
            int* here = &thisRow[std::size_t(x + 1) * 3];
            // The colour with its inherited error, kept within the cube before the look-up.
            const int want[3] = {clampByte(red(p) + ((here[0] + 8) >> 4)),
                                 clampByte(green(p) + ((here[1] + 8) >> 4)),
                                 clampByte(blue(p) + ((here[2] + 8) >> 4))};
            const int k = nearest.find(want[0], want[1], want[2]);
            indices[std::size_t(y) * std::size_t(w) + std::size_t(x)] = std::uint8_t(k);
            const int got[3] = {red(palette[k]), green(palette[k]), blue(palette[k])};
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

IndexedPicture quantize(const Bitmap& picture)
{
    IndexedPicture out;
    out.width = picture.width;
    out.height = picture.height;
    std::vector<std::uint32_t> colourOfPixel;
    const std::vector<ColourCount> colours = countColours(picture, &colourOfPixel);
    out.palette = paletteFor(colours, MaxGifColours);
    if (colours.size() <= std::size_t(MaxGifColours)) {
        // Every colour has its own entry: nothing to spread, each pixel keeps its colour.
        out.indices.assign(colourOfPixel.begin(), colourOfPixel.end());
        return out;
    }
    out.indices = ditherToPalette(picture, out.palette);
    return out;
}

} // namespace sign
