#pragma once
#include "sign/Color.h"

#include <array>
#include <cstdint>
#include <vector>

namespace sign {

// The palette entry closest to a colour (squared distance in red, green and blue),
// found exactly. The colour cube is cut into boxes, coarse to fine; each box keeps
// the entries that can be nearest to some colour inside it, taken from its parent
// box's entries: those whose closest approach to the box is no farther than the
// farthest point of the best entry. Boxes are filled the first time a colour falls in
// them. At the finest level a box keeps a handful of entries, so a look-up compares
// only those. A small cache in front answers the colours seen last.
// Ties go to the lowest index. At most 256 entries.
class NearestColour {
public:
    explicit NearestColour(const std::vector<Pixel>& palette);

    // Through the cache: for colours that repeat, as a dithered picture's do.
    int find(int r, int g, int b);
    // Straight to the boxes: for colours that come once each.
    int nearest(int r, int g, int b);
    // The closest entry of `moved`, the same palette after its entries have moved a
    // little, among the entries that were candidates for the colour's box before and
    // the entries named in `also`: the entry that was nearest is always among them,
    // the others are a good guess.
    int nearestAfterMove(int r, int g, int b, const std::vector<Pixel>& moved, const std::vector<std::uint8_t>& also);

private:
    static constexpr int Levels = 5; // boxes of 256, 128, 64, 32 and 16 per side

    struct Box {
        std::int32_t first = -1; // into entries_, -1 while not filled
        std::int32_t count = 0;
    };

    struct Entry {
        std::uint8_t index, r, g, b;
    };

    std::array<std::vector<Box>, Levels> boxes_;
    std::vector<Entry> entries_; // the boxes' lists, one after another
    std::size_t used_ = 0;
    std::vector<std::uint32_t> cachedColour_;
    std::vector<std::uint8_t> cachedIndex_;

    const Box& box(int level, int r, int g, int b);
    int closestIn(const Box& box, int r, int g, int b) const;
};

} // namespace sign
