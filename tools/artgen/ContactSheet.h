#pragma once
#include <QImage>

#include <map>

namespace artgen {

// All faces at full size in three rows of eight, as on the face sheet, each with
// its number above it in a small pixel font.
QImage contactSheet(const std::map<int, QImage>& faces);

} // namespace artgen
