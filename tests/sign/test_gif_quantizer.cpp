// The GIF's colour reduction: exact when the picture has few enough colours, close and
// gently dithered when it has more, the same bytes on every run, and counts it cannot
// honour refused at the door.
#include "QuantiserBenchSet.h"
#include "WriterPictures.h"
#include "sign/Errors.h"
#include "sign/GifQuantizer.h"
#include "sign/ImageWriters.h"
#include "sign/NearestColour.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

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

int distanceSq(Pixel a, int r, int g, int b)
{
    return (red(a) - r) * (red(a) - r) + (green(a) - g) * (green(a) - g) + (blue(a) - b) * (blue(a) - b);
}

// The smallest squared distance from (r, g, b) to any entry, by a plain search.
int nearestDistanceSq(const std::vector<Pixel>& palette, int r, int g, int b)
{
    int best = INT_MAX;
    for (const Pixel p : palette)
        best = std::min(best, distanceSq(p, r, g, b));
    return best;
}

const std::vector<quantiser_pictures::NamedPicture>& benchSet()
{
    static const auto set = quantiser_pictures::benchSet();
    return set;
}

TEST(GifQuantizer, AtMost256ColoursComeOutExactly)
{
    Bitmap stripes(132, 122, rgb(255, 255, 255));
    fillRect(stripes, 0, 0, 40, 122, rgb(10, 20, 30));
    fillRect(stripes, 40, 0, 80, 122, rgb(200, 0, 0));
    for (const Bitmap& picture : {stripes, Bitmap(5, 3, rgb(1, 2, 3)), exactly256Colours(), signSnapshot()}) {
        const IndexedPicture q = quantize(picture);
        EXPECT_EQ(q.palette.size(), coloursOf(picture).size());
        EXPECT_EQ(rebuild(picture, q.palette, q.indices), picture);
    }
    EXPECT_EQ(coloursOf(exactly256Colours()).size(), 256u);
}

TEST(GifQuantizer, CountsItCannotHonourAreRefused)
{
    const Bitmap picture = manyColours();
    for (const int count : {0, -1, -5, 257, 300, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(count);
        EXPECT_THROW(adaptivePalette(picture, count), EInvalidGraphic);
    }
    EXPECT_EQ(adaptivePalette(picture, 1).size(), 1u);
    EXPECT_EQ(adaptivePalette(picture, 256).size(), 256u);

    const std::vector<Pixel> tooMany(257, rgb(1, 2, 3));
    EXPECT_THROW(ditherToPalette(picture, tooMany), EInvalidGraphic);
    EXPECT_THROW(ditherToPalette(picture, {}), EInvalidGraphic);
    Bitmap mismatched = picture;
    mismatched.pixels.pop_back();
    EXPECT_THROW(ditherToPalette(mismatched, {rgb(0, 0, 0)}), EInvalidGraphic);

    // A picture without pixels has nothing to refuse: an empty palette, no indices.
    for (const Bitmap& empty : {Bitmap(0, 0), Bitmap(0, 5), Bitmap(7, 0)}) {
        SCOPED_TRACE(testing::Message() << empty.width << " x " << empty.height);
        const IndexedPicture q = quantize(empty);
        EXPECT_TRUE(q.palette.empty());
        EXPECT_TRUE(q.indices.empty());
    }
}

TEST(GifQuantizer, CloseToEveryPictureOfTheBenchSet)
{
    // Floors a little under what the quantiser reaches, and never under what
    // libimagequant reaches at pngquant's settings (bench_gif_quality prints both).
    const std::map<std::string, double> floors = {
        {"gradient 132x122", 34.6},    {"photo 132x122", 41.25},      {"writing 132x122", 47.9},
        {"noise 132x122", 26.85},      {"sign+photo 132x122", 54.7},  {"sign 132x122", 63.6},
        {"sign colours 132x122", 61.0}, {"photo sign 132x122", 49.35}, {"emoji sign 132x122", 51.55},
        {"small writing 132x122", 49.1}, {"faces 132x122", 51.8},     {"emoji 132x122", 55.8},
        {"gradient 500x500", 34.25},   {"photo 400x300", 40.9},       {"photo 1000x1000", 40.9},
        {"writing 800x600", 49.95},    {"noise 1000x1000", 26.85},    {"sign 800x600", 64.8},
        {"photo sign 800x600", 48.6},  {"small writing 800x600", 46.55}, {"faces 800x600", 54.3},
    };
    for (const auto& [name, picture] : benchSet()) {
        SCOPED_TRACE(name);
        ASSERT_EQ(floors.count(name), 1u);
        ASSERT_GT(coloursOf(picture).size(), 256u);
        const IndexedPicture q = quantize(picture);
        EXPECT_EQ(q.palette.size(), 256u) << "every entry of the table in use";
        EXPECT_GT(psnr(picture, rebuild(picture, q.palette, q.indices)), floors.at(name));
    }
}

TEST(GifQuantizer, SameInputSameBytes)
{
    for (const auto& [name, picture] : benchSet()) {
        if (picture.pixels.size() > 20000)
            continue;
        SCOPED_TRACE(name);
        EXPECT_EQ(encodeGif(picture), encodeGif(Bitmap(picture)));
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

TEST(GifQuantizer, BusyPixelsGoToTheirNearestEntry)
{
    // A checkerboard of dark and light random colours: every pixel differs sharply from
    // its neighbours, so no error travels and each must get an entry at the least
    // distance (found by a plain search), whatever the shape of the palette.
    quantiser_pictures::Bitmap picture(132, 122);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const auto h = quantiser_pictures::hash(std::uint32_t(x), std::uint32_t(y), 5);
            const int base = (x + y) % 2 ? 0 : 155;
            picture.at(x, y) = rgb(base + int(h % 101), base + int((h >> 8) % 101), base + int((h >> 16) % 101));
        }
    Noise n{3u};
    for (const std::size_t size : {1u, 2u, 17u, 256u}) {
        SCOPED_TRACE(size);
        std::vector<Pixel> palette;
        for (std::size_t i = 0; i < size; ++i)
            palette.push_back(rgb(n.next(127) + 128, n.next(127) + 128, n.next(127) + 128));
        if (size > 2)
            palette[size - 1] = palette[1]; // a repeated entry
        const std::vector<std::uint8_t> indices = ditherToPalette(picture, palette);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            const Pixel p = picture.pixels[i];
            ASSERT_LT(indices[i], size);
            ASSERT_EQ(distanceSq(palette[indices[i]], red(p), green(p), blue(p)),
                      nearestDistanceSq(palette, red(p), green(p), blue(p)))
                << "pixel " << i;
        }
    }
}

TEST(GifQuantizer, DiffusionSmoothsGradientsAndLeavesFlatAreasAndEdgesClean)
{
    // A smooth gradient with too few colours (64) for its steps not to show: averaged
    // over 8 × 8 blocks the dithered picture is much closer to the original than
    // mapping each pixel to its nearest colour, which shows as bands.
    const Bitmap gradient = quantiser_pictures::smoothGradient(132, 122);
    const std::vector<Pixel> coarse = adaptivePalette(gradient, 64);
    const Bitmap dithered = rebuild(gradient, coarse, ditherToPalette(gradient, coarse));
    Bitmap plain(gradient.width, gradient.height);
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        const Pixel p = gradient.pixels[i];
        for (const Pixel c : coarse)
            if (distanceSq(c, red(p), green(p), blue(p)) == nearestDistanceSq(coarse, red(p), green(p), blue(p))) {
                plain.pixels[i] = c;
                break;
            }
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
    EXPECT_LT(blockError(dithered) * 1.6, blockError(plain));

    // A flat colour a couple of levels from an entry stays one colour: so small an
    // error is not worth a grain of noise.
    const std::vector<Pixel> greys = {rgb(0, 0, 0), rgb(100, 100, 100), rgb(255, 255, 255)};
    const std::vector<std::uint8_t> flat = ditherToPalette(Bitmap(132, 122, rgb(101, 99, 101)), greys);
    EXPECT_EQ(std::set<std::uint8_t>(flat.begin(), flat.end()), std::set<std::uint8_t>{1});

    // Anti-aliased writing on white with only black, grey and white to map to: the
    // error of the letters' grey fringes must not scatter dots over the white board
    // beyond the pixels next to the letters.
    Bitmap board(132, 122, rgb(255, 255, 255));
    quantiser_pictures::drawWriting(board, 4, 4, 128, 118, 11, 0, 0, 0, 9);
    const Bitmap mapped = rebuild(board, greys, ditherToPalette(board, greys));
    int stray = 0;
    for (int y = 1; y + 1 < board.height; ++y)
        for (int x = 1; x + 1 < board.width; ++x) {
            bool nearInk = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    nearInk |= board.at(x + dx, y + dy) != rgb(255, 255, 255);
            if (!nearInk && mapped.at(x, y) != rgb(255, 255, 255))
                ++stray;
        }
    EXPECT_EQ(stray, 0);
}

TEST(NearestColour, AgreesWithAFullSearch)
{
    // Palettes spread over the cube and packed into a corner of it (where distances tie
    // often), some with repeated entries: ties go to the lowest index.
    using Colour = NearestColour::Colour;
    Noise n{11u};
    for (const int spread : {127, 10})
        for (const std::size_t size : {1u, 2u, 9u, 40u, 256u}) {
            SCOPED_TRACE(testing::Message() << "spread " << spread << ", " << size << " entries");
            std::vector<Colour> palette;
            for (std::size_t i = 0; i < size; ++i)
                palette.push_back({float(128 + n.next(spread)), float(128 + n.next(spread)), float(128 + n.next(spread))});
            for (std::size_t i = 5; i < size; i += 7)
                palette[i] = palette[i / 3];
            const NearestColour search(palette);
            for (int q = 0; q < 3000; ++q) {
                const Colour colour{float(128 + n.next(spread + 20)), float(128 + n.next(spread + 20)),
                                    float(128 + n.next(spread + 20))};
                std::vector<float> distances;
                for (const Colour& c : palette)
                    distances.push_back(NearestColour::distanceSq(c, colour));
                const int want = int(std::min_element(distances.begin(), distances.end()) - distances.begin());
                ASSERT_EQ(search.nearest(colour), want) << "query " << q;
            }
        }
}

} // namespace
