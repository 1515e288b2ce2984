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

// The palette entry closest to a colour, found from a guess: an entry at distance d
// from the colour. An entry nearer to the colour than the guess lies within 2d of the
// guess, so only the guess's neighbours up to that distance are compared, nearest
// first. Each entry keeps its neighbours up to twice its reach, given per entry as a
// squared distance; a colour farther from its guess than the guess's reach is left to
// another search. Ties go to the lowest index, as with NearestColour.
class NeighbourSearch {
public:
    NeighbourSearch(const std::vector<Pixel>& palette, const std::vector<int>& reachSq);

    // The nearest entry, or -1 when the colour lies beyond the guess's reach.
    int nearest(int r, int g, int b, int guess) const;
    // The nearest entry when the colour lies within the guess's reach, at the squared
    // distance guessSq from it.
    int nearestWithin(int r, int g, int b, int guess, int guessSq) const
    {
        // Nearer to the guess than half way to the guess's nearest neighbour: no entry
        // can be nearer, and most colours of a palette's own picture are.
        if (4 * guessSq < clearSq_[std::size_t(guess)])
            return guess;
        return scan(r, g, b, guess, guessSq);
    }

private:
    int scan(int r, int g, int b, int guess, int guessSq) const;

    struct Neighbour {
        std::int32_t key; // squared distance to the entry whose list holds it, times 256, plus its index
        std::uint8_t r, g, b;
    };

    std::vector<Pixel> colour_;
    std::vector<int> reachSq_;
    std::vector<int> clearSq_;         // per entry: the squared distance to its nearest neighbour
    std::vector<std::uint32_t> first_; // entry j's neighbours are first_[j] .. first_[j + 1]
    std::vector<Neighbour> neighbours_;
};

} // namespace sign
