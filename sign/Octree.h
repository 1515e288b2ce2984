#pragma once
#include "sign/Bitmap.h"

#include <cstdint>
#include <vector>

// The GIF quantiser's first palette: the picture's distinct colours counted, and an
// octree over them merged, cheapest node first, down to the number of entries wanted.
namespace sign {

struct ColourCount {
    std::uint32_t rgb;
    std::uint32_t count;
};

inline int channelOf(std::uint32_t rgb, int c) { return int((rgb >> (16 - 8 * c)) & 0xFF); }

// The mean of a channel over `count` pixels whose values add up to `sum`, rounded half up.
inline int roundedMean(std::int64_t sum, std::int64_t count) { return int((2 * sum + count) / (2 * count)); }

// Each distinct colour once, in order of first appearance, with its number of pixels;
// and, when asked, each pixel's place in that list.
std::vector<ColourCount> countColours(const Bitmap& picture, std::vector<std::uint32_t>* colourOfPixel = nullptr);

struct OctreeNode;
struct Gathered;

class Octree {
public:
    // The colours are first summed per leaf box, so that the tree is walked once per
    // box rather than once per colour.
    Octree(const std::vector<ColourCount>& colours, int levels);
    ~Octree();

    // Collapses, one at a time, the node whose children cost the least squared error
    // when they become a single colour, until at most maxLeaves remain. A node can
    // collapse once all its children are leaves.
    void reduceTo(int maxLeaves);

    // The finest boxes that hold colours: the mean of each one's pixels, and their number.
    const std::vector<ColourCount>& boxMeans() const { return boxMeans_; }
    // For each colour given to the constructor, its place in boxMeans.
    const std::vector<std::uint32_t>& boxOfColour() const { return boxOfColour_; }

    // The palette the leaves make, and where each box went in it.
    struct LeafPalette {
        std::vector<Pixel> means;             // one entry per leaf: the mean of the pixels it holds
        std::vector<std::uint8_t> entryOfBox; // for each of boxMeans, the entry whose leaf holds it
    };
    LeafPalette leafPalette() const;

private:
    int levels_;
    std::vector<OctreeNode> nodes_;
    std::vector<ColourCount> boxMeans_;
    std::vector<std::uint32_t> boxOfColour_;
    int leaves_ = 0;

    std::int32_t newNode(std::int32_t parent, int depth);
    void insert(const Gathered& box);
    static double spread(const OctreeNode& node);
    // The growth of the squared error when the children's pixels share one mean.
    double mergeCost(std::int32_t n) const;
    void collect(std::int32_t n, std::vector<Pixel>& palette, std::vector<std::uint8_t>& entryOfNode) const;
};

} // namespace sign
