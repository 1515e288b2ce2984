/*
 * Counts a picture's distinct colours and merges them into a small palette. The list from
 * countColours goes to the constructor, which groups the colours into boxes by the top `levels_`
 * bits of their channels; each box becomes one leaf, its totals added to every node on the way
 * down. reduceTo then turns inner nodes into leaves, and leafPalette reads out the leaves' means
 * and each box's entry. Nodes refer to one another by index in nodes_, the root being 0, and the
 * children of a merged node stay in the array, though walks stop above them.
 */
#include "sign/Octree.h"

#include <algorithm>
#include <array>
#include <functional>
#include <queue>

namespace sign {

std::vector<ColourCount> countColours(const Bitmap& picture, std::vector<std::uint32_t>* colourOfPixel)
{
    // Twice as many slots as pixels, up to the 30-bit cap, keep the table at most half full, so
    // that a probe ends at a free slot: 100 pixels ask for 200 slots and get 8 bits, 256 slots.
    int bits = 6;
    while (bits < 30 && (std::size_t(1) << bits) < 2 * picture.pixels.size())
        ++bits;
    const std::size_t slots = std::size_t(1) << bits;
    // A key has 24 bits, so no colour can equal this mark.
    constexpr std::uint32_t Empty = 0xFFFFFFFFu;
    std::vector<std::uint32_t> keys(slots, Empty);
    std::vector<std::uint32_t> where(slots, 0);
    std::vector<ColourCount> colours;
    if (colourOfPixel)
        colourOfPixel->resize(picture.pixels.size());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const Pixel p = picture.pixels[i];
        const std::uint32_t rgb = p & 0xFFFFFF;
        // The product wraps at 32 bits and its top `bits` bits choose the slot. On a clash the
        // probe moves to the next one; the mask wraps it round, as the slot count is a power of
        // two.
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

namespace {

// Which of a node's eight children holds a colour: bit `bit` of its red, green and
// blue (7 at the root, one less on each level down).
int octantOf(std::uint32_t rgb, int bit)
{
    // Red's bit lands on 4, green's on 2 and blue's on 1: 0xFF8000 at bit 7 gives 4 + 2 + 0 = 6.
    return int(((rgb >> (bit + 14)) & 4) | ((rgb >> (bit + 7)) & 2) | ((rgb >> bit) & 1));
}

} // namespace

struct OctreeNode {
    std::array<std::int32_t, 8> child;
    std::int32_t parent;
    std::uint32_t count;
    // 64 bits, since 17 million pixels at 255 already pass what 32 bits hold.
    std::array<std::int64_t, 3> sum;
    std::uint8_t depth;
    std::uint8_t children;      // how many of the eight exist
    std::uint8_t innerChildren; // how many of them are not leaves
    bool leaf;
};

// The pixels of one leaf box: their number and the sums of their channels.
struct Gathered {
    // The first colour met in the box. Any other would do, as they share the bits that insert()
    // follows.
    std::uint32_t anyColour;
    std::uint32_t count;
    std::array<std::int64_t, 3> sum;
};

Octree::Octree(const std::vector<ColourCount>& colours, int levels) : levels_(levels)
{
    const int shift = 8 - levels_;
    std::vector<std::int32_t> boxIndex(std::size_t(1) << (3 * levels_), -1);
    std::vector<Gathered> boxes;
    boxes.reserve(std::min(colours.size(), boxIndex.size()));
    boxOfColour_.reserve(colours.size());
    for (const ColourCount& c : colours) {
        // With 5 levels, 0xFF8000 is cut to 31, 16 and 0, and its key is 31 * 1024 + 16 * 32 + 0 =
        // 32256.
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
    boxMeans_.reserve(boxes.size());
    for (const Gathered& box : boxes) {
        auto mean = [&](int i) { return std::uint32_t(roundedMean(box.sum[std::size_t(i)], box.count)); };
        boxMeans_.push_back({(mean(0) << 16) | (mean(1) << 8) | mean(2), box.count});
    }
    nodes_.reserve(boxes.size() * 2 + 64);
    newNode(-1, 0);
    for (const Gathered& box : boxes)
        insert(box);
}

// Defined here because destroying nodes_ needs the complete OctreeNode, which the header only
// declares.
Octree::~Octree() = default;

void Octree::reduceTo(int maxLeaves)
{
    using Candidate = std::pair<double, std::int32_t>;
    std::vector<Candidate> ready;
    // The first candidates are the nodes just above the leaves. A queued cost stays right, because
    // merging elsewhere changes no node's sums or count.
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
            // From here on a merge may overshoot, so the palette can end with fewer than maxLeaves
            // entries.
            fillExactly = false;
        }
        const Candidate top = queue.top();
        queue.pop();
        const std::int32_t n = top.second;
        // A node of many children would leave slots unused: merge smaller ones first.
        if (fillExactly && leaves_ - (nodes_[n].children - 1) < maxLeaves) {
            // With 260 leaves and 256 wanted, merging a node of 8 would leave 253, so it waits;
            // one of 5 leaves exactly 256.
            setAside.push_back(top);
            continue;
        }
        nodes_[n].leaf = true;
        leaves_ -= nodes_[n].children - 1;
        // The merge that turns a parent's last inner child into a leaf makes the parent a
        // candidate; the root has no parent to queue.
        const std::int32_t parent = nodes_[n].parent;
        if (parent >= 0 && --nodes_[parent].innerChildren == 0)
            queue.push({mergeCost(parent), parent});
    }
}

Octree::LeafPalette Octree::leafPalette() const
{
    LeafPalette out;
    // Entries are bytes, so the tree must be down to 256 leaves or fewer before this call.
    std::vector<std::uint8_t> entryOfNode(nodes_.size(), 0);
    collect(0, out.means, entryOfNode);
    // A box's mean lies inside the box, so it leads to the leaf that holds the box.
    out.entryOfBox.resize(boxMeans_.size());
    for (std::size_t i = 0; i < boxMeans_.size(); ++i) {
        const std::uint32_t rgb = boxMeans_[i].rgb;
        std::int32_t n = 0;
        for (int bit = 7; !nodes_[n].leaf; --bit)
            n = nodes_[n].child[std::size_t(octantOf(rgb, bit))];
        out.entryOfBox[i] = entryOfNode[std::size_t(n)];
    }
    return out;
}

std::int32_t Octree::newNode(std::int32_t parent, int depth)
{
    OctreeNode node{};
    node.child.fill(-1);
    node.parent = parent;
    node.depth = std::uint8_t(depth);
    // A node at the deepest level is born a leaf; the others become leaves only in reduceTo().
    node.leaf = depth == levels_;
    nodes_.push_back(node);
    if (node.leaf)
        ++leaves_;
    return std::int32_t(nodes_.size() - 1);
}

void Octree::insert(const Gathered& box)
{
    std::int32_t n = 0;
    for (int depth = 0;; ++depth) {
        OctreeNode& node = nodes_[n];
        node.count += box.count;
        for (int i = 0; i < 3; ++i)
            node.sum[i] += box.sum[i];
        if (depth == levels_)
            return;
        const int octant = octantOf(box.anyColour, 7 - depth);
        std::int32_t next = nodes_[n].child[octant];
        if (next < 0) {
            // newNode() may move the array, which leaves `node` dangling: from here the nodes are
            // reached by index again.
            next = newNode(n, depth + 1);
            nodes_[n].child[octant] = next;
            ++nodes_[n].children;
            if (!nodes_[next].leaf)
                ++nodes_[n].innerChildren;
        }
        n = next;
    }
}

double Octree::spread(const OctreeNode& node)
{
    const double r = double(node.sum[0]), g = double(node.sum[1]), b = double(node.sum[2]);
    // The squared error about the mean is the sum of squares minus this value. The sum of squares
    // is the same before and after a merge, so it cancels out in mergeCost() and need not be
    // stored.
    return (r * r + g * g + b * b) / node.count;
}

// Children of one pixel each, at 10 and 20 in one channel, cost 100 + 400 - 900 / 2 = 50, which is
// the error of both against their mean of 15.
double Octree::mergeCost(std::int32_t n) const
{
    // Missing children count nothing; the node itself stands in for them, so that
    // the loop has no branch to mispredict.
    double cost = -spread(nodes_[n]);
    for (const std::int32_t c : nodes_[n].child)
        cost += (c >= 0 ? 1.0 : 0.0) * spread(nodes_[std::size_t(c >= 0 ? c : n)]);
    return cost;
}

void Octree::collect(std::int32_t n, std::vector<Pixel>& palette, std::vector<std::uint8_t>& entryOfNode) const
{
    const OctreeNode& node = nodes_[n];
    if (node.leaf) {
        // The entry's number is the palette's size before the push, so entries follow the order of
        // the depth-first walk.
        entryOfNode[std::size_t(n)] = std::uint8_t(palette.size());
        palette.push_back(rgb(roundedMean(node.sum[0], node.count), roundedMean(node.sum[1], node.count),
                              roundedMean(node.sum[2], node.count)));
        return;
    }
    for (const std::int32_t c : node.child)
        if (c >= 0)
            collect(c, palette, entryOfNode);
}

} // namespace sign
