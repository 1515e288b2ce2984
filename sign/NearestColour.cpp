#include "sign/NearestColour.h"

#include <algorithm>
#include <cmath>

namespace sign {

NearestColour::NearestColour(const std::vector<Colour>& palette)
    : nodes_(palette.size()), planes_(palette.size())
{
    for (std::size_t i = 0; i < palette.size(); ++i)
        nodes_[i] = {palette[i], int(i)};
    build(0, nodes_.size());
}

void NearestColour::build(std::size_t begin, std::size_t end)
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

// The entries of a range are split at the middle one's value on its axis: all before
// it lie on one side of that plane, it and all after it on the other. The search goes
// down the colour's side to a range of a few entries, compares them one by one, and
// keeps each other side passed on the way, to look at later only if its plane is
// nearer than the best entry found by then.
int NearestColour::nearest(const Colour& colour) const
{
    struct Later {
        std::size_t begin, end;
        float planeSq; // the squared distance from the colour to the range's plane
    };
    Later later[64]; // one per level of the tree, far more than 2^64 entries need
    int waiting = 0;
    float bestSq = INFINITY;
    int best = -1;
    std::size_t begin = 0, end = nodes_.size();
    for (;;) {
        while (end - begin > Bucket) {
            const std::size_t middle = (begin + end) / 2;
            const Plane& plane = planes_[middle];
            const float across = colour[std::size_t(plane.axis)] - plane.at;
            if (across < 0) {
                later[waiting++] = {middle, end, across * across};
                end = middle;
            } else {
                later[waiting++] = {begin, middle, across * across};
                begin = middle;
            }
        }
        for (std::size_t i = begin; i < end; ++i) {
            const float d = distanceSq(nodes_[i].colour, colour);
            const bool better = d < bestSq || (d == bestSq && nodes_[i].index < best);
            bestSq = better ? d : bestSq;
            best = better ? nodes_[i].index : best;
        }
        do {
            if (waiting == 0)
                return best;
            --waiting;
        } while (later[waiting].planeSq > bestSq);
        begin = later[waiting].begin;
        end = later[waiting].end;
    }
}

} // namespace sign
