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

int NearestColour::nearest(const Colour& colour) const
{
    Best best{INFINITY, -1};
    search(0, nodes_.size(), colour, best);
    return best.index;
}

// The entries of [begin, end) are split at the middle one's value on its axis: all
// before it lie on one side of that plane, it and all after it on the other. The near
// side is searched first, the far side only if the plane is within reach; a range of a
// few entries is compared one by one.
void NearestColour::search(std::size_t begin, std::size_t end, const Colour& colour, Best& best) const
{
    while (end - begin > Bucket) {
        const std::size_t middle = (begin + end) / 2;
        const Plane& plane = planes_[middle];
        const float across = colour[std::size_t(plane.axis)] - plane.at;
        if (across < 0)
            search(begin, middle, colour, best);
        else
            search(middle, end, colour, best);
        if (across * across > best.distance)
            return;
        if (across < 0)
            begin = middle;
        else
            end = middle;
    }
    for (std::size_t i = begin; i < end; ++i) {
        const Node& node = nodes_[i];
        const float d = distanceSq(node.colour, colour);
        if (d < best.distance || (d == best.distance && node.index < best.index)) {
            best.distance = d;
            best.index = node.index;
        }
    }
}

} // namespace sign
