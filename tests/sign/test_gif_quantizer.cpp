// The GIF's colour reduction: exact when the picture has few enough colours, close and
// dithered when it has more, and the nearest-colour search exact in every case.
#include "WriterPictures.h"
#include "sign/GifQuantizer.h"
#include "sign/NearestColour.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

using namespace sign;
using namespace writer_pictures;

namespace {

Bitmap rebuild(const Bitmap& like, const std::vector<Pixel>& palette, const std::vector<std::uint8_t>& indices)
{
    Bitmap out(like.width, like.height);
    for (std::size_t i = 0; i < indices.size(); ++i)
        out.pixels[i] = palette.at(indices[i]);
    return out;
}

std::set<Pixel> coloursOf(const Bitmap& b) { return {b.pixels.begin(), b.pixels.end()}; }

// The entry nearest to (r, g, b) by a plain search over the whole palette; on a tie the
// lower index.
int fullSearch(const std::vector<Pixel>& palette, int r, int g, int b)
{
    int best = INT_MAX, found = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int dr = red(palette[i]) - r, dg = green(palette[i]) - g, db = blue(palette[i]) - b;
        if (dr * dr + dg * dg + db * db < best) {
            best = dr * dr + dg * dg + db * db;
            found = int(i);
        }
    }
    return found;
}

TEST(GifQuantizer, AtMost256ColoursComeOutExactly)
{
    for (const Bitmap& picture : {exactly256Colours(), signSnapshot()}) {
        const IndexedPicture q = quantize(picture);
        EXPECT_EQ(q.palette.size(), coloursOf(picture).size());
        EXPECT_EQ(rebuild(picture, q.palette, q.indices), picture);
    }
    EXPECT_EQ(coloursOf(exactly256Colours()).size(), 256u);
}

TEST(GifQuantizer, MoreColoursGiveAtMost256CloseOnes)
{
    // Floors a little under what the quantiser reaches (ImageMagick's 256 colours with
    // Floyd–Steinberg give about 55.6, 27.9, 27.8 and 26.2 dB on these).
    const struct {
        const char* name;
        Bitmap picture;
        double floor;
    } cases[] = {
        {"shaded sign", shadedSnapshot(), 57.0},
        {"smooth gradient", manyColours(0), 28.5},
        {"gradient and noise", manyColours(12), 28.0},
        {"rough", manyColours(30), 26.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(coloursOf(c.picture).size(), 256u);
        const IndexedPicture q = quantize(c.picture);
        EXPECT_LE(q.palette.size(), 256u);
        EXPECT_GE(q.palette.size(), 250u) << "the table is used";
        EXPECT_GT(psnr(c.picture, rebuild(c.picture, q.palette, q.indices)), c.floor);
    }
}

TEST(GifQuantizer, EntriesArePixelWeightedMeans)
{
    // Two far-apart families of 150 colours each; one colour of the dark family covers
    // most of its pixels and must pull that entry towards it.
    Bitmap picture(132, 122, rgb(20, 20, 20));
    long sums[2][4] = {};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const int k = y * picture.width + x;
            const bool light = x >= 66;
            Pixel p;
            if (light)
                p = rgb(200 + k % 10, 180 + (k / 10) % 15, 90);
            else
                p = (k % 8 == 0) ? rgb(10 + (k / 8) % 10, 30 + (k / 80) % 15, 40) : rgb(20, 20, 20);
            picture.at(x, y) = p;
            long* s = sums[light ? 1 : 0];
            s[0] += red(p);
            s[1] += green(p);
            s[2] += blue(p);
            ++s[3];
        }
    ASSERT_GT(coloursOf(picture).size(), 256u);
    const std::vector<Pixel> palette = adaptivePalette(picture, 2);
    ASSERT_EQ(palette.size(), 2u);
    for (const long* s : {sums[0], sums[1]}) {
        const Pixel mean = rgb(int(s[0] / double(s[3]) + 0.5), int(s[1] / double(s[3]) + 0.5), int(s[2] / double(s[3]) + 0.5));
        EXPECT_TRUE(palette[0] == mean || palette[1] == mean) << std::hex << mean;
    }
}

TEST(GifQuantizer, ErrorDiffusionKeepsTheLocalMean)
{
    // A flat grey between black and white: the dithered picture mixes the two so that
    // its mean stays the grey's, and neighbours differ.
    const Bitmap grey(132, 122, rgb(100, 100, 100));
    const std::vector<Pixel> blackWhite = {rgb(0, 0, 0), rgb(255, 255, 255)};
    const std::vector<std::uint8_t> indices = ditherToPalette(grey, blackWhite);
    double whites = 0;
    int changes = 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        whites += indices[i];
        if (i % 132 != 0 && indices[i] != indices[i - 1])
            ++changes;
    }
    EXPECT_NEAR(whites / double(indices.size()), 100.0 / 255.0, 0.01);
    EXPECT_GT(changes, int(indices.size()) / 3);

    // A smooth gradient on the 27 colours of a coarse cube: averaged over 8 × 8 blocks
    // the dithered picture is far closer to the original than mapping each pixel to its
    // nearest colour.
    const Bitmap gradient = manyColours(0);
    std::vector<Pixel> palette;
    for (const int r : {0, 128, 255})
        for (const int g : {0, 128, 255})
            for (const int b : {0, 128, 255})
                palette.push_back(rgb(r, g, b));
    const Bitmap dithered = rebuild(gradient, palette, ditherToPalette(gradient, palette));
    Bitmap plain(gradient.width, gradient.height);
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        const Pixel p = gradient.pixels[i];
        plain.pixels[i] = palette[std::size_t(fullSearch(palette, red(p), green(p), blue(p)))];
    }
    auto blockError = [&](const Bitmap& b) {
        double error = 0;
        for (int by = 0; by + 8 <= b.height; by += 8)
            for (int bx = 0; bx + 8 <= b.width; bx += 8)
                for (int c = 0; c < 3; ++c) {
                    double d = 0;
                    for (int y = by; y < by + 8; ++y)
                        for (int x = bx; x < bx + 8; ++x) {
                            const int shift = 16 - 8 * c;
                            d += int((b.at(x, y) >> shift) & 0xFF) - int((gradient.at(x, y) >> shift) & 0xFF);
                        }
                    error += std::abs(d / 64);
                }
        return error;
    };
    EXPECT_LT(blockError(dithered) * 3, blockError(plain));
}

TEST(NearestColour, AgreesWithAFullSearch)
{
    Noise n{99u};
    for (const std::size_t size : {1u, 2u, 17u, 256u}) {
        std::vector<Pixel> palette;
        for (std::size_t i = 0; i < size; ++i)
            palette.push_back(rgb(n.next(127) + 128, n.next(127) + 128, n.next(127) + 128));
        if (size > 2)
            palette[size - 1] = palette[1]; // a repeated entry: the lower index wins
        NearestColour nearest(palette);
        for (int q = 0; q < 20000; ++q) {
            const int r = n.next(127) + 128, g = n.next(127) + 128, b = n.next(127) + 128;
            const int want = fullSearch(palette, r, g, b);
            ASSERT_EQ(nearest.find(r, g, b), want) << "palette of " << size << ", colour " << r << "," << g << "," << b;
            ASSERT_EQ(nearest.nearest(r, g, b), want);
        }
    }
}

TEST(NeighbourSearch, AgreesWithAFullSearchWithinReach)
{
    // Entries packed into a small cube, so that lists overlap and distances tie often;
    // some entries repeat another's colour.
    Noise n{7u};
    for (const std::size_t size : {1u, 3u, 40u, 256u}) {
        std::vector<Pixel> palette;
        for (std::size_t i = 0; i < size; ++i)
            palette.push_back(rgb(100 + n.next(20), 100 + n.next(20), 100 + n.next(20)));
        for (std::size_t i = 5; i < size; i += 7)
            palette[i] = palette[i / 3];
        std::vector<int> reach(size);
        for (std::size_t i = 0; i < size; ++i)
            reach[i] = int(i % 4) * 150;
        const NeighbourSearch search(palette, reach);
        for (int q = 0; q < 20000; ++q) {
            const int r = 100 + n.next(30), g = 100 + n.next(30), b = 100 + n.next(30);
            const int guess = int(std::size_t(q) % size);
            const int want = fullSearch(palette, r, g, b);
            const Pixel p = palette[std::size_t(guess)];
            const int guessSq = (red(p) - r) * (red(p) - r) + (green(p) - g) * (green(p) - g) + (blue(p) - b) * (blue(p) - b);
            if (guessSq > reach[std::size_t(guess)]) {
                ASSERT_EQ(search.nearest(r, g, b, guess), -1);
                continue;
            }
            ASSERT_EQ(search.nearest(r, g, b, guess), want) << "palette of " << size << ", guess " << guess;
            ASSERT_EQ(search.nearestWithin(r, g, b, guess, guessSq), want);
        }
    }
}

} // namespace
