// artgen: draws every picture of the program.
//   artgen <out>
// writes <out>/Faces/NN.bmp, <out>/assets/{sheet.jpg, initial-face.bmp, glyphs/, icon/}
// and <out>/docs/faces.png. Every run gives the same bytes.
#include "BmpFiles.h"
#include "ContactSheet.h"
#include "FaceKit.h"
#include "Glyphs.h"
#include "Icon.h"
#include "Sheet.h"
#include "SheetJpeg.h"

#include <QImageWriter>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <map>
#include <string>

namespace {

// The quality that brings the sheet to about 36 KB.
constexpr int SheetQuality = 72;

void run(const std::string& out)
{
    using namespace artgen;
    std::map<int, QImage> faces;
    for (const Face& face : allFaces()) {
        const QImage picture = drawFace(face);
        faces.emplace(face.number, picture);
        char name[16];
        std::snprintf(name, sizeof name, "%02d.bmp", face.number);
        const Bytes bytes = bmp8(picture, Key);
        writeFile(out + "/Faces/" + name, bytes);
        // The window's initial face is face 20, byte for byte.
        if (face.number == 20)
            writeFile(out + "/assets/initial-face.bmp", bytes);
    }
    if (faces.size() != 24)
        throw std::runtime_error("expected 24 faces");

    writeFile(out + "/assets/sheet.jpg", jpeg(faceSheet(faces), SheetQuality));
    writeGlyphs(out + "/assets/glyphs");
    writeIcons(out + "/assets/icon");

    const std::string docs = out + "/docs/faces.png";
    std::filesystem::create_directories(out + "/docs");
    QImageWriter writer(QString::fromStdString(docs), "png");
    if (!writer.write(contactSheet(faces)))
        throw std::runtime_error("cannot write " + docs);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen <output folder>\n");
        return 2;
    }
    try {
        run(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
