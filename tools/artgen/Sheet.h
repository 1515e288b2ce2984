#pragma once
#include <QImage>

#include <map>

namespace artgen {

constexpr int SheetWidth = 689;
constexpr int SheetHeight = 241;
constexpr int CellWidth = 85;
constexpr int CellHeight = 79;

// Area average of an RGB32 image down to width x height: every output pixel is the
// mean of the source area it covers, weighted by how much of each pixel it covers.
// Integer arithmetic only, so the result never depends on the machine.
QImage reduce(const QImage& src, int width, int height);

// The face sheet: white lines at x = 0, 86, ..., 688 and y = 0, 80, 160, 240, and in
// each 85 x 79 cell its face reduced (row 1: faces 01-08, row 2: 09-16, row 3: 20-27).
QImage faceSheet(const std::map<int, QImage>& faces);

} // namespace artgen
