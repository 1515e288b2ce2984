// Face files as the window reads them: only regular files, answered at once whatever the
// name stands for, and only the part of a picture that can show in the face area held.
#include "sign/BmpReader.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"
#include "sign/TransparentDraw.h"

#include "FileFolderTest.h"
#include "tests/support/BmpBuilder.h"
#include "tests/support/BmpOutcome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace sign;
namespace fs = std::filesystem;

namespace {

using bmp_builder::BmpFile;
using bmp_builder::build;
using bmp_builder::packedRows;
using bmp_outcome::invalidBitmap;
using bmp_outcome::outcomeOf;
using byte_fields::Bytes;
using enum BmpRefusal;

// A whole palette of 2^bits entries: black and white for 1 bit, colours for 8.
std::vector<std::uint32_t> fullPalette(int bits)
{
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < (1u << bits); ++i)
        palette.push_back(bits == 1 ? (i ? 0xFFFFFF : 0) : (i * 0x010305 + 0x203040) & 0xFFFFFF);
    return palette;
}

// A paletted BMP (1 or 8 bits, bottom-up) whose index at (x, y) is index(x, y).
Bytes paletted(int bits, int w, int h, const std::function<int(int, int)>& index)
{
    return build({.width = w, .height = h, .bitsPerPixel = std::uint16_t(bits), .palette = fullPalette(bits),
                  .pixels = packedRows(w, h, bits, index)});
}

// An RLE8 picture of literal runs (two pixels at least, so each run stays literal).
Bytes rle8(int w, int h, const std::function<int(int, int)>& index)
{
    Bytes stream;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w;) {
            const int n = std::min(255, w - x);
            if (n < 3) { // a short end as single-pixel runs
                for (; x < w; ++x) {
                    stream.push_back(1);
                    stream.push_back(std::uint8_t(index(x, y)));
                }
                break;
            }
            stream.push_back(0);
            stream.push_back(std::uint8_t(n));
            for (int i = 0; i < n; ++i)
                stream.push_back(std::uint8_t(index(x + i, y)));
            if (n & 1)
                stream.push_back(0);
            x += n;
        }
        stream.push_back(0);
        stream.push_back(0);
    }
    stream.push_back(0);
    stream.push_back(1);
    return build({.width = w, .height = h, .bitsPerPixel = 8, .compression = 1, .palette = fullPalette(8),
                  .pixels = std::move(stream)});
}

// The face area as the window paints it: the picture centred by its own size over a
// background, its transparent colour left out.
Bitmap shown(const Bitmap& picture)
{
    Bitmap area(FaceAreaWidth, FaceAreaHeight, rgb(1, 2, 3));
    const Offset at = centredIn(FaceAreaWidth, FaceAreaHeight, picture.width, picture.height);
    drawTransparent(area, picture, at.x, at.y);
    return area;
}

using FaceFileTest = FileFolderTest;

// What a read of `path` as a face ends in.
bmp_outcome::Outcome outcome(const std::string& path)
{
    return outcomeOf([&] { readFaceFile(path); });
}

} // namespace

TEST_F(FaceFileTest, NamesThatAreNoRegularFileAreAnsweredAtOnce)
{
    const auto openText = [](const fs::path& p, const std::string& reason) {
        return bmp_outcome::Outcome{"EFOpenError: Impossible d'ouvrir le fichier \"" + p.string() + "\". " + reason, {}};
    };
    const std::string notAFile = NotRegularFileText;

    const fs::path fifo = dir / "fifo.bmp";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path zero = dir / "zero.bmp";
    fs::create_symlink("/dev/zero", zero);
    const fs::path urandom = dir / "urandom.bmp";
    fs::create_symlink("/dev/urandom", urandom);
    const fs::path folder = dir / "folder.bmp";
    fs::create_directory(folder);
    const fs::path loop = dir / "loop.bmp";
    fs::create_symlink(dir / "loop2.bmp", loop);
    fs::create_symlink(loop, dir / "loop2.bmp");
    const fs::path dangling = dir / "dangling.bmp";
    fs::create_symlink(dir / "nowhere.bmp", dangling);
    // Ten gigabytes that take no room on the disk.
    const fs::path sparse = dir / "sparse.bmp";
    std::ofstream(sparse).close();
    fs::resize_file(sparse, std::uintmax_t(10) << 30);
    // A sparse file whose header says BM and claims what the file holds.
    Bytes header = encodeBmp(Bitmap(132, 122));
    header.resize(64);
    const std::string sparseBmp = write("sparse-bm.bmp", header);
    fs::resize_file(sparseBmp, std::uintmax_t(10) << 30);
    const fs::path socketPath = dir / "socket.bmp";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    const struct {
        fs::path path;
        bmp_outcome::Outcome expected;
    } cases[] = {
        {fifo, openText(fifo, notAFile)},
        {zero, openText(zero, notAFile)},
        {urandom, openText(urandom, notAFile)},
        {socketPath, openText(socketPath, notAFile)},
        {folder, openText(folder, "Le nom désigne un dossier")},
        {loop, openText(loop, "Le nom de fichier ne peut pas être résolu par le système")},
        {dangling, openText(dangling, "Le fichier spécifié est introuvable")},
        {sparse, invalidBitmap(FileLargerThanLimit)},
        {sparseBmp, invalidBitmap(FileLargerThanLimit)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outcome(c.path.string()), c.expected);
    ::close(sock);
}

TEST_F(FaceFileTest, AGrowingFileIsReadUpToTheSizeItHadWhenOpened)
{
    Bitmap picture(132, 122, rgb(84, 109, 142));
    picture.at(60, 60) = rgb(0, 0, 0);
    const std::string path = write("growing.bmp", encodeBmp(picture));
    // Appends up to 8 MiB in small steps while the file is read, staying within the
    // limit of a face file.
    std::atomic<bool> stop{false};
    const std::jthread writer([&] {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        const Bytes junk(16 * 1024, 0xAB);
        for (int i = 0; i < 512 && !stop; ++i)
            out.write(reinterpret_cast<const char*>(junk.data()), std::streamsize(junk.size())).flush();
    });
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(outcome(path), bmp_outcome::Read);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readFaceFile(path), picture);
    stop = true;
}

TEST_F(FaceFileTest, OnlyThePartThatShowsIsKeptAndItShowsAsTheWholePicture)
{
    // Every pixel tells where it lies, so a part taken from the wrong place shows.
    const auto colour = [](int x, int y) { return (x * 7 + y * 13) % 256; };
    const struct {
        const char* form;
        int w, h;
        Bytes bytes;
    } cases[] = {
        {"32-bit, wider and taller", 301, 203, [] {
             Bitmap b(301, 203);
             for (int y = 0; y < b.height; ++y)
                 for (int x = 0; x < b.width; ++x)
                     b.at(x, y) = rgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF);
             return encodeBmp(b);
         }()},
        {"8-bit, one more each way", 133, 123, paletted(8, 133, 123, colour)},
        {"8-bit, odd differences", 135, 125, paletted(8, 135, 125, colour)},
        {"8-bit, only taller", 100, 300, paletted(8, 100, 300, colour)},
        {"8-bit, only wider", 400, 50, paletted(8, 400, 50, colour)},
        {"8-bit, the face size", 132, 122, paletted(8, 132, 122, colour)},
        {"8-bit, smaller", 20, 10, paletted(8, 20, 10, colour)},
        {"1-bit, wider and taller", 500, 401, paletted(1, 500, 401, [](int x, int y) { return (x / 3 + y / 5) & 1; })},
        {"RLE8, wider and taller", 290, 250, rle8(290, 250, colour)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const Bitmap whole = decodeBmp(c.bytes);
        ASSERT_EQ(whole.width, c.w);
        ASSERT_EQ(whole.height, c.h);
        const Bitmap part = decodeBmp(c.bytes, {}, ShownArea{FaceAreaWidth, FaceAreaHeight});
        EXPECT_EQ(part.width, std::min(c.w, FaceAreaWidth));
        EXPECT_EQ(part.height, std::min(c.h, FaceAreaHeight));
        EXPECT_EQ(transparentColor(part), transparentColor(whole));
        EXPECT_EQ(shown(part), shown(whole));
        if (c.w <= FaceAreaWidth && c.h <= FaceAreaHeight) {
            EXPECT_EQ(part, whole) << "a picture that fits is kept whole";
        }
    }
    EXPECT_THROW(decodeBmp(cases[0].bytes, {}, ShownArea{0, 10}), EInvalidGraphic);
}

TEST_F(FaceFileTest, FacesUpToTheStatedLimitsAreReadAndLargerOnesRefused)
{
    // The largest 1-bit face: 8192 x 8192 in 8 MiB, of which 132 x 122 pixels are kept.
    const auto checks = [](int x, int y) { return ((x / 4) ^ (y / 4)) & 1; };
    // Its rows are of two kinds, so they are made a row at a time.
    BmpFile largest{.width = 8192, .height = 8192, .bitsPerPixel = 1, .palette = fullPalette(1)};
    for (int y = 8191; y >= 0; --y)
        largest.pixels.insert(largest.pixels.end(), 1024, (y / 4) & 1 ? 0xF0 : 0x0F);
    const Bitmap face = readFaceFile(write("large.bmp", build(largest)));
    EXPECT_EQ(face.width, 132);
    EXPECT_EQ(face.height, 122);
    EXPECT_TRUE(face.monochrome);
    // Column 0 of the part is column (8192 - 132) / 2 = 4030 of the picture.
    EXPECT_EQ(face.at(0, 0), checks(4030, 4035) ? rgb(255, 255, 255) : rgb(0, 0, 0));
    EXPECT_EQ(face.at(5, 9), checks(4035, 4044) ? rgb(255, 255, 255) : rgb(0, 0, 0));

    EXPECT_EQ(outcome(write("too-wide.bmp", paletted(1, 8193, 8, checks))), invalidBitmap(WiderThanLimit));
    EXPECT_EQ(outcome(write("too-tall.bmp", paletted(1, 8, 8193, checks))), invalidBitmap(TallerThanLimit));
    // 2049 x 2048 at 32 bits: one row more than 16 MiB.
    Bytes tooLarge = encodeBmp(Bitmap(2049, 2048));
    EXPECT_GT(tooLarge.size(), std::size_t(16) << 20);
    EXPECT_EQ(outcome(write("too-large.bmp", tooLarge)), invalidBitmap(FileLargerThanLimit));
    // The same picture is still a picture for a reader with the default limits.
    EXPECT_EQ(readBmpFile((dir / "too-large.bmp").string()).width, 2049);
}
