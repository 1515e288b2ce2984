#pragma once
// Sign-like pictures for the colour reduction: what the program writes most. A few
// large flat areas (background, board, writing colour), the flat colours of a cartoon
// face, and a few hundred to a few thousand blends along every edge and letter; some
// with a shaded background, colour-emoji-like shading or a photograph as the face. All
// drawn at any size: a larger one is the same sign in more pixels.
#include "SignDrawing.h"

#include <string>
#include <vector>

namespace quantiser_pictures {

// The flat colours of a cartoon face, drawn as a rasteriser would: each shape over the
// last with anti-aliased edges.
struct CartoonLook {
    Shade skin, outline, eyeWhite, pupil, mouth, tongue, cheek;
};

inline CartoonLook yellowSmiley()
{
    return {{255, 214, 48}, {70, 40, 10}, {255, 255, 255}, {20, 20, 30}, {120, 20, 30}, {240, 110, 120}, {250, 150, 110}};
}

inline CartoonLook greenCreature()
{
    return {{110, 200, 90}, {20, 60, 30}, {250, 250, 235}, {40, 20, 90}, {60, 10, 20}, {230, 90, 160}, {160, 230, 120}};
}

inline CartoonLook blueBear()
{
    return {{96, 125, 190}, {30, 36, 60}, {240, 244, 255}, {0, 0, 0}, {170, 30, 40}, {255, 150, 170}, {200, 120, 200}};
}

inline CartoonLook pinkCat()
{
    return {{250, 170, 200}, {110, 30, 70}, {255, 255, 255}, {30, 90, 40}, {90, 20, 50}, {255, 90, 90}, {255, 120, 160}};
}

inline void drawCartoonFace(Bitmap& b, double cx, double cy, double r, const CartoonLook& look)
{
    const double pen = std::max(0.6, 0.05 * r);
    paintDisc(b, cx, cy, r + pen, flat(look.outline));
    paintDisc(b, cx, cy, r - pen, flat(look.skin));
    for (const double side : {-1.0, 1.0}) {
        const double ex = cx + side * 0.35 * r, ey = cy - 0.15 * r;
        paintEllipse(b, cx + side * 0.55 * r, cy + 0.22 * r, 0.14 * r, 0.09 * r, flat(look.cheek));
        paintEllipse(b, ex, ey, 0.19 * r + pen, 0.26 * r + pen, flat(look.outline));
        paintEllipse(b, ex, ey, 0.19 * r - pen * 0.5, 0.26 * r - pen * 0.5, flat(look.eyeWhite));
        paintDisc(b, ex + side * 0.05 * r, ey + 0.07 * r, 0.1 * r, flat(look.pupil));
        paintDisc(b, ex + side * 0.05 * r - 0.04 * r, ey + 0.03 * r, 0.035 * r + 0.2, flat(look.eyeWhite));
        paintStrokes(b, {arc(ex, ey + 0.1 * r, 0.4 * r, 245, 295)}, pen, flat(look.outline));
    }
    // An open mouth: the lower half of a disc, outlined, with the tongue inside it.
    const double my = cy + 0.18 * r, mr = 0.45 * r;
    auto mouth = [=](double grow) {
        return [=](double x, double y) { return std::max(std::hypot(x - cx, y - my) - mr, my - y) - grow; };
    };
    paint(b, cx - mr - pen, my - pen, cx + mr + pen, my + mr + pen, mouth(pen), flat(look.outline));
    paint(b, cx - mr, my, cx + mr, my + mr, mouth(-pen * 0.5), flat(look.mouth));
    paint(b, cx - mr, my, cx + mr, my + mr,
          [=](double x, double y) {
              return std::max(mouth(-pen * 0.5)(x, y), std::hypot((x - cx) / 1.6, y - (my + 0.75 * mr)) - 0.3 * mr);
          },
          flat(look.tongue));
}

// A colour-emoji-like face: a disc lit from the top left (many shades of yellow and
// orange), a darker rim, brown eyes and a smile.
inline void drawEmojiFace(Bitmap& b, double cx, double cy, double r)
{
    const double pen = std::max(0.6, 0.05 * r);
    paintDisc(b, cx, cy, r, [=](double x, double y) {
        const double t = std::clamp(std::hypot(x - (cx - 0.35 * r), y - (cy - 0.4 * r)) / (1.6 * r), 0.0, 1.0);
        return Shade{255 - 20 * t, 225 - 95 * t, 90 - 70 * t};
    });
    paintRing(b, cx, cy, r - pen, pen, flat({200, 110, 20}));
    for (const double side : {-1.0, 1.0})
        paintEllipse(b, cx + side * 0.32 * r, cy - 0.2 * r, 0.1 * r, 0.17 * r, flat({90, 50, 20}));
    paintStrokes(b, {arc(cx, cy - 0.05 * r, 0.55 * r, 30, 150)}, 1.4 * pen, flat({90, 50, 20}));
}

// A heart of two discs and a corner, shaded from pink at the top to deep red.
inline void drawHeart(Bitmap& b, double cx, double cy, double size)
{
    const double lobe = 0.3 * size;
    paint(b, cx - size, cy - size, cx + size, cy + size,
          [=](double x, double y) {
              const double left = std::hypot(x - (cx - lobe), y - (cy - 0.1 * size)) - lobe * 1.05;
              const double right = std::hypot(x - (cx + lobe), y - (cy - 0.1 * size)) - lobe * 1.05;
              // The corner: a square turned by 45 degrees, below the lobes.
              const double u = (x - cx + y - cy - 0.05 * size) / std::sqrt(2.0),
                           v = (y - cy - 0.05 * size - (x - cx)) / std::sqrt(2.0);
              const double square = std::max(std::abs(u), std::abs(v)) - 0.43 * size;
              return std::min({left, right, std::max(square, y - cy - 0.65 * size)});
          },
          [=](double, double y) {
              const double t = std::clamp((y - cy + size * 0.5) / size, 0.0, 1.0);
              return Shade{250 - 60 * t, 90 - 80 * t, 120 - 90 * t};
          });
}

// What a sign's face is: a flat cartoon, a colour emoji or a photograph.
enum class FaceKind { Cartoon, Emoji, Photo };

struct WritingLine {
    std::string text;
    double size;  // in pixels at 132 × 122
    Shade colour;
    double weight = 1.0;
};

struct SignLook {
    ShadeAt background;  // over the whole picture, in pixels at 132 × 122
    Shade board, border;
    std::vector<WritingLine> lines;
    FaceKind face;
    CartoonLook cartoon;
    std::uint32_t photoSeed = 3;
};

// A sign as the program lays it out at 132 × 122: a board with a thin border and
// centred lines of writing, a stick, and the face below holding the board with two
// hands; at a larger size every feature grows with it.
inline Bitmap drawSign(int width, int height, const SignLook& look)
{
    Bitmap b(width, height);
    const double s = std::min(width / 132.0, height / 122.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Shade c = look.background((x + 0.5) / s, (y + 0.5) / s);
            b.at(x, y) = colour(c.r, c.g, c.b);
        }
    paintBox(b, 8 * s, 6 * s, 124 * s, 58 * s, 0, flat(look.border));
    paintBox(b, 8 * s + std::max(1.0, s), 6 * s + std::max(1.0, s), 124 * s - std::max(1.0, s), 58 * s - std::max(1.0, s),
             0, flat(look.board));
    double total = 0;
    for (const WritingLine& l : look.lines)
        total += 1.35 * l.size;
    double top = (32 - total / 2) * s;
    for (const WritingLine& l : look.lines) {
        drawCentredText(b, 66 * s, top + 0.15 * l.size * s, l.size * s, l.text, flat(l.colour), l.weight);
        top += 1.35 * l.size * s;
    }
    paintBox(b, 62 * s, 58 * s, 70 * s, 72 * s, 0, flat({139, 90, 43}));
    const double cx = 66 * s, cy = 95 * s, r = 25 * s;
    if (look.face == FaceKind::Cartoon)
        drawCartoonFace(b, cx, cy, r, look.cartoon);
    else if (look.face == FaceKind::Emoji)
        drawEmojiFace(b, cx, cy, r);
    else {
        const Bitmap photo = photoLike(width, height, look.photoSeed);
        paint(b, cx - r, cy - r, cx + r, cy + r, [=](double x, double y) { return std::hypot(x - cx, y - cy) - r; },
              [&](double x, double y) {
                  const Pixel p = photo.at(std::min(width - 1, int(x)), std::min(height - 1, int(y)));
                  return Shade{double(sign::red(p)), double(sign::green(p)), double(sign::blue(p))};
              });
    }
    for (const double side : {-1.0, 1.0}) {
        const double hx = cx + side * 33 * s, hy = 58 * s;
        paintDisc(b, hx, hy, 6 * s, flat(look.cartoon.outline));
        paintDisc(b, hx, hy, 6 * s - std::max(0.8, 0.6 * s), flat(look.cartoon.skin));
    }
    return b;
}

// The window's own look: grey around a white board, black writing, a yellow smiley.
inline Bitmap plainSign(int width, int height)
{
    return drawSign(width, height,
                    {flat({240, 240, 240}),
                     {255, 255, 255},
                     {0, 0, 0},
                     {{"merci pour tout", 11, {0, 0, 0}}, {"le soleil brille", 11, {0, 0, 0}}, {"a demain !", 11, {0, 0, 0}}},
                     FaceKind::Cartoon,
                     yellowSmiley()});
}

// Colours chosen by hand: a teal background, a pale yellow board, writing of three sizes
// and colours, a green creature.
inline Bitmap colouredSign(int width, int height)
{
    return drawSign(width, height,
                    {flat({0, 128, 128}),
                     {255, 244, 170},
                     {20, 30, 120},
                     {{"SALUT", 16, {200, 20, 30}, 1.6}, {"bonne humeur", 9, {20, 30, 120}}, {"a demain", 8, {0, 110, 40}}},
                     FaceKind::Cartoon,
                     greenCreature()});
}

// A background shaded from dusk blue to plum, a white board, dark red writing, and a
// photograph as the face.
inline Bitmap photoSign(int width, int height)
{
    return drawSign(width, height,
                    {[](double x, double y) {
                         return Shade{40 + 0.5 * y + 0.1 * x, 60 - 0.2 * y, 120 - 0.1 * y + 0.15 * x};
                     },
                     {250, 250, 250},
                     {60, 20, 20},
                     {{"VOTE", 13, {150, 20, 30}, 1.4}, {"pour le soleil", 10, {150, 20, 30}}},
                     FaceKind::Photo,
                     blueBear(),
                     5});
}

// An emoji as the face, on a shaded orange background.
inline Bitmap emojiSign(int width, int height)
{
    return drawSign(width, height,
                    {[](double x, double y) { return Shade{250 - 0.3 * y, 170 + 0.2 * x - 0.4 * y, 60 + 0.3 * y}; },
                     {255, 255, 255},
                     {120, 60, 0},
                     {{"bonne fete", 12, {120, 40, 140}}, {"HOLA", 12, {0, 90, 160}, 1.3}},
                     FaceKind::Emoji,
                     yellowSmiley()});
}

// Small writing straight on a background shaded from top to bottom: lines of text some
// 7 to 9 pixels high whatever the picture's size, in white and yellow, so a larger
// picture holds more lines rather than larger letters.
inline Bitmap smallWritingOnShade(int width, int height)
{
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double v = (y + 0.5) / height;
            b.at(x, y) = colour(30 + 90 * v, 50 + 20 * v, 130 - 30 * v);
        }
    const std::vector<std::string> phrases = {"le soleil brille", "merci pour tout", "a demain !", "bonne humeur",
                                              "SALUT", "VOTE pour le chat", "des crepes", "on se voit"};
    int line = 0;
    for (double top = 3; top + 12 < height; top += 13, ++line) {
        const double size = 7 + line % 3;
        const Shade ink = line % 4 == 3 ? Shade{255, 220, 60} : Shade{255, 255, 255};
        double left = 3 + 5 * (line % 2);
        for (int k = 0; left < width - 20; ++k) {
            const std::string& phrase = phrases[std::size_t(hash(std::uint32_t(k), std::uint32_t(line), 17) % phrases.size())];
            drawText(b, left, top, size, phrase, flat(ink));
            left += textWidth(phrase + "  ", size);
        }
    }
    return b;
}

// A sheet of cartoon faces of flat colours on white, two rows of three.
inline Bitmap cartoonFaces(int width, int height)
{
    Bitmap b(width, height, sign::rgb(255, 255, 255));
    const CartoonLook looks[] = {yellowSmiley(), greenCreature(), blueBear(), pinkCat(), blueBear(), yellowSmiley()};
    const double cellW = width / 3.0, cellH = height / 2.0, r = 0.4 * std::min(cellW, cellH);
    for (int k = 0; k < 6; ++k)
        drawCartoonFace(b, (k % 3 + 0.5) * cellW, (k / 3 + 0.5) * cellH, r, looks[k]);
    return b;
}

// Colour emoji among a line of writing: shaded faces and hearts on a pale board.
inline Bitmap emojiBoard(int width, int height)
{
    Bitmap b(width, height, sign::rgb(250, 246, 236));
    const double s = std::min(width / 132.0, height / 122.0);
    drawCentredText(b, 66 * s, 6 * s, 12 * s, "bonne fete !", flat({40, 40, 40}));
    drawEmojiFace(b, 30 * s, 52 * s, 18 * s);
    drawHeart(b, 72 * s, 50 * s, 16 * s);
    drawEmojiFace(b, 108 * s, 54 * s, 14 * s);
    drawHeart(b, 30 * s, 98 * s, 11 * s);
    drawEmojiFace(b, 70 * s, 96 * s, 20 * s);
    drawHeart(b, 110 * s, 100 * s, 12 * s);
    return b;
}

} // namespace quantiser_pictures
