#include "Glyphs.h"

#include "BmpFiles.h"
#include "Raster.h"

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <vector>

namespace artgen {
namespace {

constexpr QRgb WindowColour = 0xff526876; // RGB 82, 104, 118: transparent on the title bar
constexpr QRgb Slate = 0xff264250;        // RGB 38, 66, 80
constexpr QRgb DarkGrey = 0xff282828;     // RGB 40, 40, 40
constexpr QRgb LightBlue = 0xff99d9ea;    // RGB 153, 217, 234
constexpr QRgb CloseRed = 0xffc75050;     // RGB 199, 80, 80

QImage field(int w, int h, QRgb c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The thin upright bar right of the title-bar emblems: a dark slate cap over a
// shade from plum down to pink.
void bar(QImage& img)
{
    fillRect(img, 31, 5, 33, 6, Slate);
    const int r0 = 142, g0 = 69, b0 = 133, r1 = 255, g1 = 174, b1 = 201;
    for (int y = 7; y <= 18; ++y) {
        const int t = y - 7, n = 11;
        const QRgb c = qRgb(r0 + (r1 - r0) * t / n, g0 + (g1 - g0) * t / n, b0 + (b1 - b0) * t / n);
        fillRect(img, 31, y, 33, y, c);
        // A lighter left edge gives the bar some roundness.
        dot(img, 31, y, qRgb(std::min(255, qRed(c) + 30), std::min(255, qGreen(c) + 30),
                             std::min(255, qBlue(c) + 30)));
    }
}

// The web emblem: a blue globe with pale parallels and meridians, circled by a gold
// orbit, within x 3-18, y 4-19.
QImage webGlyph()
{
    QImage img = field(45, 23, WindowColour);
    QImage globe = newLayer(45, 23);
    const QRgb sea = 0xff2a6fc9, seaLight = 0xff4a90e2, grid = 0xffa8d8ff, land = 0xff3cae5a;
    fillEllipse(globe, 4, 5, 17, 18, sea);
    fillEllipse(globe, 6, 6, 11, 10, seaLight); // light on the upper left
    ellipseRim(globe, 8, 5, 13, 18, grid);      // one meridian
    fillRect(globe, 4, 11, 17, 11, grid);       // the equator
    // Continents in green.
    fillRect(globe, 5, 8, 7, 10, land);
    fillRect(globe, 6, 12, 7, 14, land);
    fillRect(globe, 14, 13, 16, 15, land);
    fillRect(globe, 14, 7, 15, 9, land);
    QImage rim = newLayer(45, 23);
    fillEllipse(rim, 4, 5, 17, 18, 0xff000000);
    outline(rim, 0xff1b3f7a);
    over(img, rim);
    over(img, globe);
    // The orbit: a flat gold ring crossing the globe's front.
    QImage orbit = newLayer(45, 23);
    ellipseRim(orbit, 3, 10, 18, 15, 0xffe8b020, 1);
    dot(orbit, 3, 11, 0xffe8b020);
    dot(orbit, 18, 11, 0xffe8b020);
    dot(orbit, 3, 12, 0xffe8b020);
    dot(orbit, 18, 12, 0xffe8b020);
    over(img, orbit);
    dot(img, 17, 10, 0xfffff0a0); // a glint on the orbit
    bar(img);
    return img;
}

// The move cross within x 3-19, y 3-19: four arrows around a magenta centre.
QImage moveGlyph()
{
    QImage img = field(45, 23, WindowColour);
    QImage cross = newLayer(45, 23);
    for (int y = 0; y <= 16; ++y)
        for (int x = 0; x <= 16; ++x) {
            const int ax = std::abs(x - 8), ay = std::abs(y - 8);
            QRgb c = 0;
            if (ax <= 1 && ay <= 1)
                c = 0xffff00ff;                                        // centre
            else if ((y >= 1 && y <= 4 && ax <= y - 1) || (y >= 5 && y <= 6 && ax <= 1))
                c = 0xff00e0f0;                                        // up, cyan
            else if ((y >= 12 && y <= 15 && ax <= 15 - y) || (y >= 10 && y <= 11 && ax <= 1))
                c = 0xffffff9a;                                        // down, light yellow
            else if ((x >= 1 && x <= 4 && ay <= x - 1) || (x >= 5 && x <= 6 && ay <= 1))
                c = 0xffffb6c1;                                        // left, light pink
            else if ((x >= 12 && x <= 15 && ay <= 15 - x) || (x >= 10 && x <= 11 && ay <= 1))
                c = 0xff808000;                                        // right, olive
            if (c)
                dot(cross, 3 + x, 3 + y, c);
        }
    outline(cross, Slate);
    over(img, cross);
    bar(img);
    return img;
}

// Minimise bar and maximise frame; the window hides this button under the close area.
QImage sizeGlyph()
{
    QImage img = field(45, 23, WindowColour);
    fillRect(img, 3, 11, 10, 13, DarkGrey);
    fillRect(img, 4, 12, 9, 12, LightBlue);
    fillRect(img, 27, 6, 36, 13, DarkGrey);
    fillRect(img, 28, 8, 35, 12, LightBlue);
    return img;
}

// A white X with two-pixel strokes on the red field, which is the transparent colour.
QImage closeGlyph()
{
    QImage img = field(45, 20, CloseRed);
    for (int i = 0; i <= 6; ++i) {
        fillRect(img, 19 + i, 7 + i, 20 + i, 7 + i, White);
        fillRect(img, 25 - i, 7 + i, 26 - i, 7 + i, White);
    }
    return img;
}

// 16 x 16 glyphs in the standard palette, one letter per pixel.
std::vector<std::uint8_t> paletteIndices(const std::vector<const char*>& rows)
{
    static const std::map<char, std::uint8_t> letters = {
        {'k', 0}, {'m', 1}, {'g', 2}, {'o', 3}, {'n', 4}, {'p', 5}, {'t', 6}, {'s', 7},
        {'e', 8}, {'r', 9}, {'l', 10}, {'y', 11}, {'b', 12}, {'f', 13}, {'c', 14}, {'.', 15},
    };
    if (rows.size() != 16)
        throw std::runtime_error("a small glyph has 16 rows");
    std::vector<std::uint8_t> out;
    for (const char* row : rows) {
        const std::string r(row);
        if (r.size() != 16)
            throw std::runtime_error("a small glyph row has 16 pixels: " + r);
        for (char ch : r)
            out.push_back(letters.at(ch));
    }
    return out;
}

void writeSmall(const std::string& path, const std::vector<const char*>& rows)
{
    writeFile(path, bmp4(16, 16, paletteIndices(rows), standard16()));
}

// The swatch card of the colour buttons: the card's nine swatches under the four rows
// of its handle and top edge, which differ from button to button.
std::vector<const char*> swatchCard(std::initializer_list<const char*> handle)
{
    std::vector<const char*> rows(handle);
    for (const char* row : {
             ".nrrrnyyynbbbn..",
             ".nrrrnyyynbbbn..",
             ".nrrrnyyynbbbn..",
             ".nnnnnnnnnnnnn..",
             ".neeen...nkkkn..",
             ".neeen...nkkkn..",
             ".neeen...nkkkn..",
             ".nnnnnnnnnnnnn..",
             ".ngggncccnfffn..",
             ".ngggncccnfffn..",
             ".ngggncccnfffn..",
             ".nnnnnnnnnnnnn..",
         })
        rows.push_back(row);
    return rows;
}

} // namespace

void writeGlyphs(const std::string& dir)
{
    writeFile(dir + "/BI0.bmp", bmp24(webGlyph()));
    writeFile(dir + "/BDE1.bmp", bmp24(moveGlyph()));
    writeFile(dir + "/BAD2.bmp", bmp24(sizeGlyph()));
    writeFile(dir + "/BB3.bmp", bmp24(closeGlyph()));

    // Help: a purple book at an angle, a yellow question mark, grey pages.
    writeSmall(dir + "/SpeedButton1.bmp", {
        "................",
        "......kkkkkkkkk.",
        "......kfpppppppk",
        ".....kfppyyypppk",
        ".....kfpyppyppke",
        ".....kfpppppypke",
        "....kfppppyyppke",
        "....kfppppyppkek",
        "....kfpppppppkek",
        "...kfpppppypppke",
        "...kkkkkkkkkkkek",
        "...keeeeeeeeeeek",
        "...kssssssssskk.",
        "...kkkkkkkkkkk..",
        "................",
        "................",
    });
    // Local help: a note dotted with yellow, a navy question mark, a pointer.
    std::vector<std::string> note = {
        "................",
        ".kkkkkkkkkkk....",
        ".k..y......ke...",
        ".k....nnn..ke...",
        ".k.y.n...n.ke...",
        ".k.......n.ke...",
        ".k......n..ke...",
        ".k.....n...ke...",
        ".k.y.......ke...",
        ".k.....n...ke...",
        ".k..y......ke...",
        ".kkkkkkkkkkke...",
        "..eeeeeeeeeee...",
        "................",
        "................",
        "................",
    };
    // The pointer, stamped over the note's lower right ('.' leaves the note).
    const char* const pointer[8] = {"k....", "kk...", "ksk..", "kssk.", "ksssk", "kskkk", "kk.k.", "....k"};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x)
            if (pointer[y][x] != '.')
                note[8 + y][10 + x] = pointer[y][x];
    std::vector<const char*> noteRows;
    for (const std::string& row : note)
        noteRows.push_back(row.c_str());
    writeSmall(dir + "/SpeedButton13.bmp", noteRows);
    // Board colour: a navy swatch card on a T handle.
    writeSmall(dir + "/SpeedButton2.bmp", swatchCard({
        "....kkkkkkk.....",
        ".......k........",
        ".......k........",
        ".nnnnnnnnnnnnn..",
    }));
    // Writing and background colours: the same card on a small hook.
    writeSmall(dir + "/SpeedButton3.bmp", swatchCard({
        "......kkk.......",
        ".....k...k......",
        ".........k......",
        ".nnnnnnknnnnnn..",
    }));
    // Save: a black diskette, cyan label edged in red, cyan shutter edged in magenta.
    writeSmall(dir + "/SavVisu.bmp", {
        "................",
        ".kkkkkkkkkkkkk..",
        ".kkrccccccccrkk.",
        ".kkrccccccccrkk.",
        ".kkrccccccccrkk.",
        ".kkrccccccccrkk.",
        ".kkrrrrrrrrrrkk.",
        ".kkkkkkkkkkkkkk.",
        ".kkkkkkkkkkkkkk.",
        ".kkkffffffffkkk.",
        ".kkkfcckkcccfkk.",
        ".kkkfcckkcccfkk.",
        ".kkkfcckkcccfkk.",
        ".kkkfcccccccfkk.",
        ".kkkffffffffkkk.",
        "................",
    });
}

} // namespace artgen
