// The four writers on a realistic snapshot and on a picture of many colours, the safe
// save, and the GIF's closeness to the original (PSNR) beside ImageMagick's when
// `convert` is installed.
#include "sign/GifQuantizer.h"
#include "sign/ImageWriters.h"
#include "WriterDecoders.h"
#include "WriterPictures.h"
#include "tests/support/BenchMain.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

namespace {

using namespace sign;
namespace fs = std::filesystem;

// The picture is built on the first call and kept until the program ends, so every caller shares
// one bitmap and pointers to it stay valid.
const Bitmap& snapshotPicture()
{
    static const Bitmap picture = writer_pictures::signSnapshot();
    return picture;
}

const Bitmap& shadedPicture()
{
    static const Bitmap picture = writer_pictures::shadedSnapshot();
    return picture;
}

const Bitmap& manyColourPicture()
{
    static const Bitmap picture = writer_pictures::manyColours();
    return picture;
}

// The encoder is a template argument, so each benchmark below gets its own instantiation that
// calls one known function. The picture comes in as an argument and is therefore ready before the
// timed loop starts.
template <std::vector<std::uint8_t> (*Encode)(const Bitmap&)>
void writer(benchmark::State& state, const Bitmap& picture)
{
    // Holds the length of the last file encoded, not a running sum, so the counter needs no
    // division by the iterations.
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = Encode(picture);
        size = bytes.size();
        // Without a visible use of the bytes, the compiler could drop work whose result nobody
        // reads.
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(size);
}

void BM_Gif_Snapshot(benchmark::State& s) { writer<encodeGif>(s, snapshotPicture()); }
void BM_Gif_ShadedSnapshot(benchmark::State& s) { writer<encodeGif>(s, shadedPicture()); }
void BM_Gif_ManyColours(benchmark::State& s) { writer<encodeGif>(s, manyColourPicture()); }
void BM_Png_Snapshot(benchmark::State& s) { writer<encodePng>(s, snapshotPicture()); }
void BM_Png_ManyColours(benchmark::State& s) { writer<encodePng>(s, manyColourPicture()); }
void BM_Jpeg_Snapshot(benchmark::State& s) { writer<encodeJpeg>(s, snapshotPicture()); }
void BM_Jpeg_ManyColours(benchmark::State& s) { writer<encodeJpeg>(s, manyColourPicture()); }
void BM_Bmp_Snapshot(benchmark::State& s) { writer<encodeBmp>(s, snapshotPicture()); }
void BM_Bmp_ManyColours(benchmark::State& s) { writer<encodeBmp>(s, manyColourPicture()); }

void BM_Quantize_ManyColours(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(quantize(manyColourPicture()).indices.data());
}

// Times the whole path to disk: encoding and writing on each pass. From the second pass on, the
// file already exists under that name, so what is mostly measured is a replacement.
void BM_SaveFile_Png(benchmark::State& state)
{
    // The process id keeps two runs at the same time out of each other's folder. The library may
    // call this function several times; the folder is made anew each time, since the end removes
    // it.
    const fs::path folder = fs::temp_directory_path() / ("vesk-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "Image01.png").string();
    for (auto _ : state)
        writeImageFile(ExportFormat::Png, snapshotPicture(), path);
    fs::remove_all(folder);
}

BENCHMARK(BM_Gif_Snapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gif_ShadedSnapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gif_ManyColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Png_Snapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Png_ManyColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jpeg_Snapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jpeg_ManyColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bmp_Snapshot)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bmp_ManyColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Quantize_ManyColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveFile_Png)->Unit(benchmark::kMicrosecond);

// The shell's exit status is 0 only when it finds the command; its output is thrown away so that
// the report stays readable.
bool haveConvert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// ImageMagick's 256 colours with Floyd–Steinberg on the same picture, read back with
// giflib; a negative value when it cannot be had.
double imageMagickPsnr(const Bitmap& picture)
{
    const fs::path folder = fs::temp_directory_path() / ("vesk-im-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const auto png = encodePng(picture);
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the command below reads it.
    std::ofstream(folder / "in.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The quotes let the folder's path hold spaces, and && keeps convert from running elsewhere if
    // cd fails; either failure gives a non-zero status.
    const std::string command = "cd '" + folder.string()
        + "' && convert in.png -dither FloydSteinberg -colors 256 out.gif >/dev/null 2>&1";
    // Stays at -1 when the command fails or the decoding throws, so one bad picture does not stop
    // the report.
    double result = -1;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(folder / "out.gif", std::ios::binary);
        const std::vector<std::uint8_t> gif{std::istreambuf_iterator<char>(in), {}};
        try {
            result = writer_pictures::psnr(picture, writer_decoders::decodeGif(gif).picture);
        } catch (const std::exception&) {
        }
    }
    fs::remove_all(folder);
    return result;
}

void reportQuality()
{
    // Asked once for the whole table, since each question starts a shell.
    const bool convert = haveConvert();
    std::printf("GIF closeness to the original (PSNR, dB; higher is closer):\n");
    static const Bitmap smooth = writer_pictures::manyColours(0);
    static const Bitmap rough = writer_pictures::manyColours(30);
    // The rows hold pointers, which is sound because each picture is a static that outlives the
    // table.
    const struct { const char* name; const Bitmap* picture; } pictures[] = {
        {"snapshot", &snapshotPicture()},
        {"shaded", &shadedPicture()},
        {"many colours", &manyColourPicture()},
        {"smooth", &smooth},
        {"rough", &rough}};
    for (const auto& p : pictures) {
        // The GIF is encoded and decoded again, so the figure compares the original with the
        // colours a viewer would show.
        const double ours = writer_pictures::psnr(*p.picture, writer_decoders::decodeGif(encodeGif(*p.picture)).picture);
        // The set keeps one of each distinct pixel value: three pixels of which two are equal
        // count as 2 colours.
        std::printf("  %-13s %5zu colours  ours %6.2f", p.name, std::set<Pixel>(p.picture->pixels.begin(), p.picture->pixels.end()).size(), ours);
        if (convert)
            std::printf("   ImageMagick -dither FloydSteinberg -colors 256: %6.2f", imageMagickPsnr(*p.picture));
        else
            std::printf("   (ImageMagick's convert not installed)");
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) { return bench_main::runAfter(argc, argv, reportQuality); }
