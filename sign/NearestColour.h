#pragma once
#include "sign/Color.h"

#include <cstdint>
#include <vector>

namespace sign {

// The palette entry closest to a colour (squared distance in red, green and blue),
// found exactly: entries sorted along their widest channel, searched outwards from
// the colour's place until the distance along that channel alone is no better.
// Recent answers are kept in a small cache, since neighbouring pixels repeat colours.
class NearestColour {
public:
    explicit NearestColour(const std::vector<Pixel>& palette);

    int find(int r, int g, int b);
    int search(int r, int g, int b) const;

private:
    struct Entry {
        int key, a, b; // the sort channel first, then the other two
        int index;
    };
    int channel_ = 1; // 0 red, 1 green, 2 blue
    std::vector<Entry> sorted_;
    std::vector<std::uint32_t> cachedColour_;
    std::vector<std::uint8_t> cachedIndex_;

    void split(int r, int g, int b, int& key, int& a, int& c) const;
};

} // namespace sign
