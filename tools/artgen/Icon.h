#pragma once
#include <string>

namespace artgen {

// Writes icon-32.png (256 colours, hard edges), icon-16/22/24/48/64/128/256.png
// (smooth edges) and icon.svg (the same shapes as lines, for any size) into dir: a
// yellow smiling face holding a pink flower at its left.
void writeIcons(const std::string& dir);

} // namespace artgen
