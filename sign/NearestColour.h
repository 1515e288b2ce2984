#pragma once
#include <array>
#include <cstddef>
#include <vector>

namespace sign {

// The palette entry nearest a colour, found exactly, through a k-d tree: the entries
// are split at the median of the channel in which they spread most, then each half
// again down to a handful, so that a search goes down one side and looks at the other
// only when the splitting plane is nearer than the best entry found. Kept in one array:
// the plane that splits a range is kept at its middle. Ties go to the lowest index. A
// search through all 256 entries makes the colour reduction two to four times slower.
class NearestColour {
public:
    using Colour = std::array<float, 3>; // red, green, blue in levels

    static float distanceSq(const Colour& a, const Colour& b)
    {
        const float dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
        return dr * dr + dg * dg + db * db;
    }

    explicit NearestColour(const std::vector<Colour>& palette);

    int nearest(const Colour& colour) const;

private:
    struct Node {
        Colour colour;
        int index;
    };
    struct Plane {
        int axis;
        float at;
    };
    // Ranges of a few entries are compared one by one: cheaper than splitting further.
    static constexpr std::size_t Bucket = 8;

    std::vector<Node> nodes_;
    std::vector<Plane> planes_; // at the middle of each range that is split

    void build(std::size_t begin, std::size_t end);
};

} // namespace sign
