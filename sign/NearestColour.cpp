#include "sign/NearestColour.h"

#include <algorithm>
#include <climits>

namespace sign {

namespace {

constexpr std::size_t CacheSize = 4096;
constexpr std::uint32_t NoColour = 0xFFFFFFFFu;

std::size_t cacheSlot(std::uint32_t rgb)
{
    return std::size_t((rgb * 2654435761u) >> 20) & (CacheSize - 1);
}

int widestChannel(const std::vector<Pixel>& palette)
{
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (const Pixel p : palette) {
        const int c[3] = {red(p), green(p), blue(p)};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], c[i]);
            hi[i] = std::max(hi[i], c[i]);
        }
    }
    int widest = 1;
    for (int i = 0; i < 3; ++i)
        if (hi[i] - lo[i] > hi[widest] - lo[widest])
            widest = i;
    return widest;
}

} // namespace

NearestColour::NearestColour(const std::vector<Pixel>& palette)
    : channel_(widestChannel(palette)), cachedColour_(CacheSize, NoColour), cachedIndex_(CacheSize, 0)
{
    sorted_.reserve(palette.size());
    for (std::size_t i = 0; i < palette.size(); ++i) {
        Entry e{};
        split(red(palette[i]), green(palette[i]), blue(palette[i]), e.key, e.a, e.b);
        e.index = int(i);
        sorted_.push_back(e);
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [](const Entry& x, const Entry& y) { return x.key < y.key; });
}

void NearestColour::split(int r, int g, int b, int& key, int& a, int& c) const
{
    switch (channel_) {
    case 0: key = r; a = g; c = b; break;
    case 1: key = g; a = r; c = b; break;
    default: key = b; a = r; c = g; break;
    }
}

int NearestColour::search(int r, int g, int b) const
{
    int key, a, c;
    split(r, g, b, key, a, c);
    const auto start = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                                        [](const Entry& e, int k) { return e.key < k; });
    int best = INT_MAX;
    int bestIndex = 0;
    auto consider = [&](const Entry& e) {
        const int dk = e.key - key, da = e.a - a, dc = e.b - c;
        const int d = dk * dk + da * da + dc * dc;
        if (d < best || (d == best && e.index < bestIndex)) {
            best = d;
            bestIndex = e.index;
        }
    };
    for (auto it = start; it != sorted_.end(); ++it) {
        const int dk = it->key - key;
        if (dk * dk > best)
            break;
        consider(*it);
    }
    for (auto it = start; it != sorted_.begin();) {
        --it;
        const int dk = key - it->key;
        if (dk * dk > best)
            break;
        consider(*it);
    }
    return bestIndex;
}

int NearestColour::find(int r, int g, int b)
{
    const std::uint32_t rgb = (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
    const std::size_t slot = cacheSlot(rgb);
    if (cachedColour_[slot] != rgb) {
        cachedColour_[slot] = rgb;
        cachedIndex_[slot] = std::uint8_t(search(r, g, b));
    }
    return cachedIndex_[slot];
}

} // namespace sign
