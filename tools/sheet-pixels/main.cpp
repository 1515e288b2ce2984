// Turns the face sheet into the pixels the window shows, at build time: a binary PPM
// (P6) of the decoded picture, which the window draws in place from the program's
// resources, with no decoding and no copy while it starts.
//   usage: sheet-pixels SHEET.jpg OUT.ppm
#include "sign/Errors.h"
#include "sign/JpegReader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SHEET.jpg OUT.ppm\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in || bytes.empty()) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    sign::Bitmap sheet;
    try {
        sheet = sign::decodeJpegPicture(bytes);
    } catch (const sign::Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], e.message().c_str());
        return 1;
    }
    std::string ppm = "P6\n" + std::to_string(sheet.width) + " " + std::to_string(sheet.height) + "\n255\n";
    ppm.reserve(ppm.size() + sheet.pixels.size() * 3);
    for (const sign::Pixel p : sheet.pixels) {
        ppm += char(sign::red(p));
        ppm += char(sign::green(p));
        ppm += char(sign::blue(p));
    }
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(ppm.data(), std::streamsize(ppm.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
