// The GIF colour reduction beside libimagequant (the library behind pngquant, at
// pngquant's settings: 256 colours, quality 0-100, speed 4, dithering 1.0), on the
// same pictures in the same run: closeness to the original (PSNR) and time, with the
// ratios. Also writes a contact sheet (original, ours, libimagequant's, and how far
// each lies from the original) to look at.
//
//   bench_gif_quality [sheet.png]
//
// libimagequant is linked by this benchmark alone; the program never needs it.
#include "sign/GifQuantizer.h"
#include "sign/ImageWriters.h"
#include "QuantiserBenchSet.h"
#include "WriterPictures.h"

#include <libimagequant.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using sign::Bitmap;
using sign::Pixel;
using Clock = std::chrono::steady_clock;
using writer_pictures::psnr;

Bitmap rebuild(int width, int height, const std::vector<Pixel>& palette, const std::vector<std::uint8_t>& indices)
{
    Bitmap out(width, height);
    for (std::size_t i = 0; i < indices.size(); ++i)
        out.pixels[i] = palette.at(indices[i]);
    return out;
}

// libimagequant as pngquant drives it. The picture is handed over as RGBA bytes made
// before the clock starts, as a program would hold them.
struct Liq {
    std::vector<unsigned char> rgba;
    int width, height;

    explicit Liq(const Bitmap& picture) : rgba(picture.pixels.size() * 4), width(picture.width), height(picture.height)
    {
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            rgba[4 * i] = std::uint8_t(sign::red(picture.pixels[i]));
            rgba[4 * i + 1] = std::uint8_t(sign::green(picture.pixels[i]));
            rgba[4 * i + 2] = std::uint8_t(sign::blue(picture.pixels[i]));
            rgba[4 * i + 3] = 255;
        }
    }

    sign::IndexedPicture run() const
    {
        liq_attr* attr = liq_attr_create();
        liq_set_max_colors(attr, 256);
        liq_set_quality(attr, 0, 100);
        liq_set_speed(attr, 4);
        liq_image* image = liq_image_create_rgba(attr, rgba.data(), width, height, 0);
        liq_result* result = nullptr;
        if (!image || liq_image_quantize(image, attr, &result) != LIQ_OK)
            throw std::runtime_error("libimagequant failed");
        liq_set_dithering_level(result, 1.0f);
        sign::IndexedPicture out;
        out.width = width;
        out.height = height;
        out.indices.resize(std::size_t(width) * std::size_t(height));
        liq_write_remapped_image(result, image, out.indices.data(), out.indices.size());
        const liq_palette* palette = liq_get_palette(result);
        for (unsigned i = 0; i < palette->count; ++i)
            out.palette.push_back(sign::rgb(palette->entries[i].r, palette->entries[i].g, palette->entries[i].b));
        liq_result_destroy(result);
        liq_image_destroy(image);
        liq_attr_destroy(attr);
        return out;
    }
};

template <typename F>
double seconds(F&& f)
{
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A cut of a picture, enlarged by whole pixels, into the sheet at (x0, y0).
void paste(Bitmap& sheet, const Bitmap& from, int left, int top, int width, int height, int zoom, int x0, int y0)
{
    for (int y = 0; y < height * zoom; ++y)
        for (int x = 0; x < width * zoom; ++x) {
            const int sx = left + x / zoom, sy = top + y / zoom;
            if (sx < from.width && sy < from.height && x0 + x < sheet.width && y0 + y < sheet.height)
                sheet.at(x0 + x, y0 + y) = from.at(sx, sy);
        }
}

struct Row {
    std::string name;
    Bitmap original, ours, theirs;
};

// How far each pixel moved (its channels' differences summed, four times over) as a grey: the dithering's grain made
// visible, so that noise added to flat areas or along edges cannot hide.
Bitmap differenceOf(const Bitmap& a, const Bitmap& b)
{
    Bitmap out(a.width, a.height);
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const int d = std::abs(sign::red(a.pixels[i]) - sign::red(b.pixels[i]))
                      + std::abs(sign::green(a.pixels[i]) - sign::green(b.pixels[i]))
                      + std::abs(sign::blue(a.pixels[i]) - sign::blue(b.pixels[i]));
        const int grey = std::min(255, d * 4);
        out.pixels[i] = sign::rgb(grey, grey, grey);
    }
    return out;
}

// Per picture one row: the original, ours, libimagequant's, then how far ours and
// theirs lie from the original; at most 132 × 122 of each, from a part with detail,
// enlarged three times so that single pixels show.
void writeSheet(const std::vector<Row>& rows, const std::string& path)
{
    constexpr int CutW = 132, CutH = 122, Zoom = 3, Gap = 6, Columns = 5;
    Bitmap sheet(Columns * (CutW * Zoom + Gap) + Gap, int(rows.size()) * (CutH * Zoom + Gap) + Gap, sign::rgb(60, 60, 60));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Bitmap oursOff = differenceOf(rows[r].original, rows[r].ours);
        const Bitmap theirsOff = differenceOf(rows[r].original, rows[r].theirs);
        const Bitmap* columns[Columns] = {&rows[r].original, &rows[r].ours, &rows[r].theirs, &oursOff, &theirsOff};
        const int left = (rows[r].original.width - CutW) / 3, top = (rows[r].original.height - CutH) / 3;
        for (int k = 0; k < Columns; ++k)
            paste(sheet, *columns[k], std::max(0, left), std::max(0, top), CutW, CutH, Zoom,
                  Gap + k * (CutW * Zoom + Gap), Gap + int(r) * (CutH * Zoom + Gap));
    }
    const std::vector<std::uint8_t> png = sign::encodePng(sheet);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string sheetPath = argc > 1 ? argv[1] : "gif_quality_sheet.png";
    std::printf("%-20s %8s %7s | %8s %8s %6s | %9s %9s %6s | %8s\n", "picture", "pixels", "colours", "ours dB",
                "liq dB", "diff", "ours ms", "liq ms", "ratio", "ns/px");
    std::vector<Row> rows;
    for (const auto& [name, picture] : quantiser_pictures::benchSet()) {
        const Liq liq(picture);
        // Each side runs in turn several times and keeps its best time, so that both
        // meet the machine in the same state.
        const double pixels = double(picture.pixels.size());
        const int runs = std::clamp(int(2e6 / pixels), 3, 30);
        sign::IndexedPicture ours, theirs;
        double oursTime = 1e9, theirsTime = 1e9;
        for (int i = 0; i < runs; ++i) {
            oursTime = std::min(oursTime, seconds([&] { ours = sign::quantize(picture); }));
            theirsTime = std::min(theirsTime, seconds([&] { theirs = liq.run(); }));
        }
        Row row{name, picture, rebuild(picture.width, picture.height, ours.palette, ours.indices),
                rebuild(picture.width, picture.height, theirs.palette, theirs.indices)};
        const double oursDb = psnr(picture, row.ours), theirsDb = psnr(picture, row.theirs);
        std::printf("%-20s %8.0f %7zu | %8.2f %8.2f %+6.2f | %9.3f %9.3f %6.3f | %8.1f\n", name.c_str(), pixels,
                    std::set<Pixel>(picture.pixels.begin(), picture.pixels.end()).size(), oursDb, theirsDb,
                    oursDb - theirsDb, oursTime * 1e3, theirsTime * 1e3, oursTime / theirsTime, oursTime * 1e9 / pixels);
        std::fflush(stdout);
        rows.push_back(std::move(row));
    }
    writeSheet(rows, sheetPath);
    std::printf("contact sheet (original, ours, libimagequant, then each one's distance from the original): %s\n",
                sheetPath.c_str());
    return 0;
}
