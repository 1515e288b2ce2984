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

// Per level of the boxes, the squared distance along one channel from a value v to the
// nearest and to the farthest end of a box side [lo, lo + side - 1], indexed by
// v - lo + 255.
constexpr int TableLevels = 5; // as NearestColour::Levels
struct ChannelTables {
    int nearSq[TableLevels][511];
    int farSq[TableLevels][511];
};

const ChannelTables& channelTables()
{
    static const ChannelTables tables = [] {
        ChannelTables t{};
        for (int level = 0; level < TableLevels; ++level) {
            const int hi = (256 >> level) - 1;
            for (int v = -255; v <= 255; ++v) {
                t.nearSq[level][v + 255] = nearSq(v, 0, hi);
                t.farSq[level][v + 255] = farSq(v, 0, hi);
            }
        }
        return t;
    }();
    return tables;
}

} // namespace

NearestColour::NearestColour(const std::vector<Pixel>& palette)
    : cachedColour_(CacheSize, NoColour), cachedIndex_(CacheSize, 0)
{
    static_assert(Levels == TableLevels);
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
    const int lo[3] = {(r >> shift) << shift, (g >> shift) << shift, (b >> shift) << shift};
    // The bound: the smallest distance within which one entry reaches every colour of
    // the box. Entries whose closest approach lies beyond it are never the nearest.
    const ChannelTables& t = channelTables();
    const int* nearR = t.nearSq[level] + 255 - lo[0];
    const int* nearG = t.nearSq[level] + 255 - lo[1];
    const int* nearB = t.nearSq[level] + 255 - lo[2];
    const int* farR = t.farSq[level] + 255 - lo[0];
    const int* farG = t.farSq[level] + 255 - lo[1];
    const int* farB = t.farSq[level] + 255 - lo[2];
    int bound = INT_MAX;
    std::array<int, 256> near;
    const Entry* list = entries_.data() + parent.first;
    for (std::int32_t k = 0; k < parent.count; ++k) {
        const Entry e = list[k];
        near[std::size_t(k)] = nearR[e.r] + nearG[e.g] + nearB[e.b];
        bound = std::min(bound, farR[e.r] + farG[e.g] + farB[e.b]);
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

NeighbourSearch::NeighbourSearch(const std::vector<Pixel>& palette, const std::vector<int>& reachSq)
    : reachSq_(reachSq), clearSq_(palette.size(), 0), first_(palette.size() + 1, 0)
{
    const std::size_t n = std::min<std::size_t>(palette.size(), 256);
    colour_.resize(n);
    std::array<int, 256> r{}, g{}, b{};
    std::array<std::uint8_t, 256> byGreen{}; // the entries in order of green
    for (std::size_t j = 0; j < n; ++j) {
        colour_[j] = palette[j];
        r[j] = red(palette[j]);
        g[j] = green(palette[j]);
        b[j] = blue(palette[j]);
        byGreen[j] = std::uint8_t(j);
    }
    std::sort(byGreen.begin(), byGreen.begin() + std::ptrdiff_t(n), [&](int x, int y) { return g[std::size_t(x)] < g[std::size_t(y)]; });
    std::array<std::size_t, 256> place{};
    for (std::size_t k = 0; k < n; ++k)
        place[byGreen[k]] = k;

    // Each list gathers the entries within reach, looking only at those whose green
    // alone is near enough, then sorts them nearest first.
    std::array<Neighbour, 256> list;
    neighbours_.reserve(n * 32);
    for (std::size_t j = 0; j < n; ++j) {
        first_[j] = std::uint32_t(neighbours_.size());
        const int limit = 4 * reachSq_[j];
        if (limit < 0)
            continue;
        std::size_t kept = 0;
        auto consider = [&](std::size_t e) {
            const int dr = r[e] - r[j], dg = g[e] - g[j], db = b[e] - b[j];
            const int d = dr * dr + dg * dg + db * db;
            list[kept] = Neighbour{(d << 8) | int(e), std::uint8_t(r[e]), std::uint8_t(g[e]), std::uint8_t(b[e])};
            kept += d <= limit ? 1 : 0;
        };
        auto greenNear = [&](std::size_t k) { return (g[byGreen[k]] - g[j]) * (g[byGreen[k]] - g[j]) <= limit; };
        for (std::size_t k = place[j]; k < n && greenNear(k); ++k)
            consider(byGreen[k]);
        for (std::size_t k = place[j]; k-- > 0 && greenNear(k);)
            consider(byGreen[k]);
        std::sort(list.begin(), list.begin() + std::ptrdiff_t(kept),
                  [](const Neighbour& x, const Neighbour& y) { return x.key < y.key; });
        neighbours_.insert(neighbours_.end(), list.begin(), list.begin() + std::ptrdiff_t(kept));
        // The list starts with the entry itself, unless an entry of a lower index has the
        // same colour; past the list's end no entry lies within twice the reach.
        if (list[0].key == int(j))
            clearSq_[j] = kept > 1 ? (list[1].key >> 8) : limit + 1;
    }
    first_[n] = std::uint32_t(neighbours_.size());
}

int NeighbourSearch::nearest(int r, int g, int b, int guess) const
{
    const Pixel c = colour_[std::size_t(guess)];
    const int dr = red(c) - r, dg = green(c) - g, db = blue(c) - b;
    const int guessSq = dr * dr + dg * dg + db * db;
    return guessSq <= reachSq_[std::size_t(guess)] ? nearestWithin(r, g, b, guess, guessSq) : -1;
}

int NeighbourSearch::scan(int r, int g, int b, int guess, int guessSq) const
{
    // The lists are sorted by key, and a key beyond (4 * guessSq) * 256 + 255 is an
    // entry farther than twice the guess's distance: the scan stops there.
    const std::int32_t last = ((4 * guessSq) << 8) | 0xFF;
    int best = INT_MAX;
    const Neighbour* e = neighbours_.data() + first_[std::size_t(guess)];
    const Neighbour* end = neighbours_.data() + first_[std::size_t(guess) + 1];
    for (; e != end && e->key <= last; ++e) {
        const int er = e->r - r, eg = e->g - g, eb = e->b - b;
        best = std::min(best, ((er * er + eg * eg + eb * eb) << 8) | (e->key & 0xFF));
    }
    return best & 0xFF;
}

} // namespace sign
