#pragma once
#include <string>

namespace artgen {

// Writes the ten button glyphs into <dir>/BI0.bmp ... <dir>/SavVisu.bmp.
void writeGlyphs(const std::string& dir);

} // namespace artgen
