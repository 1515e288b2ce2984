#include "sign/NearestColour.h"

#include <algorithm>
#include <climits>

namespace sign {

namespace {

constexpr std::size_t CacheSize = 1024;
constexpr std::uint32_t NoColour = 0xFFFFFFFFu;

std::size_t cacheSlot(std::uint32_t rgb)
{
    return std::size_t((rgb * 2654435761u) >> 22) & (CacheSize - 1);
}

// Squared distance from a value to the nearest and to the farthest end of [lo, hi].
inline int nearSq(int v, int lo, int hi)
{
    const int d = std::max(lo - v, 0) + std::max(v - hi, 0);
    return d * d;
}
inline int farSq(int v, int lo, int hi)
{
    const int d = std::max(v - lo, hi - v);
    return d * d;
}

} // namespace

NearestColour::NearestColour(const std::vector<Pixel>& palette)
    : cachedColour_(CacheSize, NoColour), cachedIndex_(CacheSize, 0)
{
    const std::size_t n = std::min<std::size_t>(palette.size(), 256);
    for (int level = 0; level < Levels; ++level)
        boxes_[std::size_t(level)].resize(std::size_t(1) << (3 * level));
    // The whole cube holds every entry; the finer boxes' lists follow as they are made.
    entries_.resize(16384);
    for (std::size_t i = 0; i < n; ++i)
        entries_[i] = Entry{std::uint8_t(i), std::uint8_t(red(palette[i])), std::uint8_t(green(palette[i])),
                            std::uint8_t(blue(palette[i]))};
    used_ = n;
    boxes_[0][0] = Box{0, std::int32_t(n)};
}

const NearestColour::Box& NearestColour::box(int level, int r, int g, int b)
{
    const int shift = 8 - level;
    const std::size_t at = (std::size_t(r >> shift) << (2 * level)) | (std::size_t(g >> shift) << level)
                           | std::size_t(b >> shift);
    Box& here = boxes_[std::size_t(level)][at];
    if (here.first >= 0)
        return here;
    const Box parent = box(level - 1, r, g, b);
    const int side = 1 << shift;
    const int lo[3] = {(r >> shift) << shift, (g >> shift) << shift, (b >> shift) << shift};
    const int hi[3] = {lo[0] + side - 1, lo[1] + side - 1, lo[2] + side - 1};
    // The bound: the smallest distance within which one entry reaches every colour of
    // the box. Entries whose closest approach lies beyond it are never the nearest.
    int bound = INT_MAX;
    std::array<int, 256> near;
    for (std::int32_t k = 0; k < parent.count; ++k) {
        const Entry& e = entries_[std::size_t(parent.first + k)];
        const int r0 = e.r, g0 = e.g, b0 = e.b;
        near[std::size_t(k)] = nearSq(r0, lo[0], hi[0]) + nearSq(g0, lo[1], hi[1]) + nearSq(b0, lo[2], hi[2]);
        bound = std::min(bound, farSq(r0, lo[0], hi[0]) + farSq(g0, lo[1], hi[1]) + farSq(b0, lo[2], hi[2]));
    }
    // Kept entries are copied behind the lists so far, without a branch per entry.
    const std::size_t first = used_;
    if (entries_.size() < used_ + std::size_t(parent.count))
        entries_.resize(std::max(entries_.size() * 2, used_ + std::size_t(parent.count)));
    const Entry* from = entries_.data() + parent.first;
    Entry* to = entries_.data() + first;
    std::size_t kept = 0;
    for (std::int32_t k = 0; k < parent.count; ++k) {
        to[kept] = from[k];
        kept += near[std::size_t(k)] <= bound ? 1 : 0;
    }
    used_ += kept;
    here = Box{std::int32_t(first), std::int32_t(kept)};
    return here;
}

int NearestColour::closestIn(const Box& box, int r, int g, int b) const
{
    // Distance and index in one key: the smallest key is the nearest entry, and of
    // equally near ones the lowest index, without a branch to mispredict.
    int best = INT_MAX;
    const Entry* e = entries_.data() + box.first;
    for (std::int32_t k = 0; k < box.count; ++k) {
        const int dr = e[k].r - r, dg = e[k].g - g, db = e[k].b - b;
        best = std::min(best, ((dr * dr + dg * dg + db * db) << 8) | e[k].index);
    }
    return box.count > 0 ? best & 0xFF : 0;
}

int NearestColour::find(int r, int g, int b)
{
    const std::uint32_t rgb = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
    const std::size_t slot = cacheSlot(rgb);
    if (cachedColour_[slot] != rgb) {
        cachedColour_[slot] = rgb;
        cachedIndex_[slot] = std::uint8_t(nearest(r, g, b));
    }
    return cachedIndex_[slot];
}

int NearestColour::nearest(int r, int g, int b)
{
    return closestIn(box(Levels - 1, r, g, b), r, g, b);
}

int NearestColour::nearestAfterMove(int r, int g, int b, const std::vector<Pixel>& moved,
                                    const std::vector<std::uint8_t>& also)
{
    const Box& list = box(Levels - 1, r, g, b);
    int best = INT_MAX;
    auto consider = [&](int index) {
        const Pixel p = moved[std::size_t(index)];
        const int dr = red(p) - r, dg = green(p) - g, db = blue(p) - b;
        best = std::min(best, ((dr * dr + dg * dg + db * db) << 8) | index);
    };
    const Entry* e = entries_.data() + list.first;
    for (std::int32_t k = 0; k < list.count; ++k)
        consider(e[k].index);
    for (const std::uint8_t index : also)
        consider(index);
    return best == INT_MAX ? 0 : best & 0xFF;
}

} // namespace sign
