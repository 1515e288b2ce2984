#pragma once
// What every face has in common: a 132 x 122 picture on the key colour, the placard's
// board outlined in black across the top, the stick and the character below it.
#include "Raster.h"

#include <functional>
#include <vector>

namespace artgen {

constexpr int FaceWidth = 132;
constexpr int FaceHeight = 122;
// The sign shows this colour's pixels as the board and the background.
constexpr QRgb Key = 0xff546d8e; // RGB 84, 109, 142
// The rim of every figure: a warm near-black, so that it never reads as a mix of
// the key colour and the board's black line.
constexpr QRgb Ink = 0xff26161e; // RGB 38, 22, 30

class Figure {
public:
    explicit Figure(bool tallBoard);

    // The last row of the board (its bottom outline) and the first row free below it.
    int boardBottom() const { return tall_ ? 52 : 33; }
    int top() const { return boardBottom() + 1; }
    bool tall() const { return tall_; }

    // A part is drawn on its own clear layer, then outlined in ink and laid over the
    // figure, so each part keeps a dark rim where it covers another.
    QImage& part();
    void commit(bool outlined = true, QRgb ink = Ink);
    // Small details drawn straight onto the figure, without a rim.
    QImage& figure() { return figure_; }

    // The stick: `width` columns from `x`, from just below the board down to `yEnd`.
    void stick(int x, int yEnd, QRgb wood, int width = 3);

    // The finished face: key colour, the board outline, the figure; checks that the
    // figure keeps out of the board and off the last two rows.
    QImage picture() const;

private:
    bool tall_;
    QImage figure_;
    QImage part_;
};

struct Face {
    int number;
    const char* what; // one line on who the face shows
    std::function<void(Figure&)> draw;
};

// The 24 faces, in face-number order (01-16, then 20-27).
std::vector<Face> allFaces();
QImage drawFace(const Face& face);

// Filled by the three face files.
void addShortFacesA(std::vector<Face>& faces); // 01-08
void addShortFacesB(std::vector<Face>& faces); // 09-16
void addTallFaces(std::vector<Face>& faces);   // 20-27

} // namespace artgen
