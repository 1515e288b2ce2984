#include "sign/GifQuantizer.h"

#include "sign/NearestColour.h"

#include <algorithm>
#include <array>
#include <queue>

namespace sign {

namespace {

// Octree depth: leaves are 4 × 4 × 4 boxes of colour. Finer leaves only cost time;
// the refinement passes below move the entries to the colours' own means.
constexpr int OctreeLevels = 5;
constexpr int RefinePasses = 2;

struct ColourCount {
    std::uint32_t rgb;
    std::uint32_t count;
};

int channelOf(std::uint32_t rgb, int c) { return int((rgb >> (16 - 8 * c)) & 0xFF); }

// Each distinct colour once, in order of first appearance, with its number of pixels.
std::vector<ColourCount> countColours(const Bitmap& picture)
{
    std::size_t slots = 64;
    while (slots < 2 * picture.pixels.size())
        slots *= 2;
    constexpr std::uint32_t Empty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> keys(slots, Empty);
    std::vector<std::uint32_t> where(slots, 0);
    std::vector<ColourCount> colours;
    for (const Pixel p : picture.pixels) {
        const std::uint32_t rgb = p & 0xFFFFFF;
        std::size_t slot = std::size_t(rgb * 2654435761u) & (slots - 1);
        while (keys[slot] != Empty && keys[slot] != rgb)
            slot = (slot + 1) & (slots - 1);
        if (keys[slot] == Empty) {
            keys[slot] = rgb;
            where[slot] = std::uint32_t(colours.size());
            colours.push_back({rgb, 0});
        }
        ++colours[where[slot]].count;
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
        while (leaves_ > maxLeaves && !queue.empty()) {
            const std::int32_t n = queue.top().second;
            queue.pop();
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

// k-means over the distinct colours, weighted by their pixels: every colour goes to
// its nearest entry, every entry moves to the mean of its colours. Entries left
// without colours, and slots the octree left free, take the colours that are
// currently worst served.
std::vector<Pixel> refine(std::vector<Pixel> palette, const std::vector<ColourCount>& colours, int maxColours)
{
    std::vector<std::int64_t> error(colours.size());
    for (int pass = 0; pass < RefinePasses; ++pass) {
        NearestColour nearest(palette);
        std::vector<std::array<double, 4>> sums(palette.size(), {0, 0, 0, 0});
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const int r = channelOf(colours[i].rgb, 0), g = channelOf(colours[i].rgb, 1), b = channelOf(colours[i].rgb, 2);
            const int k = nearest.nearest(r, g, b);
            const double w = colours[i].count;
            sums[k][0] += r * w;
            sums[k][1] += g * w;
            sums[k][2] += b * w;
            sums[k][3] += w;
            const int dr = r - red(palette[k]), dg = g - green(palette[k]), db = b - blue(palette[k]);
            error[i] = std::int64_t(dr * dr + dg * dg + db * db) * colours[i].count;
        }
        std::vector<Pixel> next;
        next.reserve(std::size_t(maxColours));
        for (const auto& s : sums)
            if (s[3] > 0)
                next.push_back(rgb(int(s[0] / s[3] + 0.5), int(s[1] / s[3] + 0.5), int(s[2] / s[3] + 0.5)));
        const std::size_t freeSlots = std::size_t(maxColours) - next.size();
        if (freeSlots > 0) {
            std::vector<std::size_t> order(colours.size());
            for (std::size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            const std::size_t take = std::min(freeSlots, order.size());
            std::partial_sort(order.begin(), order.begin() + std::ptrdiff_t(take), order.end(),
                              [&](std::size_t x, std::size_t y) { return error[x] > error[y]; });
            for (std::size_t i = 0; i < take && error[order[i]] > 0; ++i)
                next.push_back(Pixel(0xFF000000u | colours[order[i]].rgb));
        }
        if (next == palette)
            break;
        palette = std::move(next);
    }
    return palette;
}

int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

} // namespace

std::vector<Pixel> adaptivePalette(const Bitmap& picture, int maxColours)
{
    const std::vector<ColourCount> colours = countColours(picture);
    if (colours.size() <= std::size_t(maxColours)) {
        std::vector<Pixel> palette;
        palette.reserve(colours.size());
        for (const ColourCount& c : colours)
            palette.push_back(Pixel(0xFF000000u | c.rgb));
        return palette;
    }
    Octree tree(colours);
    tree.reduceTo(maxColours);
    return refine(tree.leafMeans(), colours, maxColours);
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
    out.palette = adaptivePalette(picture);
    out.indices = ditherToPalette(picture, out.palette);
    return out;
}

} // namespace sign
