#pragma once
#include "render/LabelText.h"
#include "sign/Color.h"

#include <QFont>
#include <QImage>
#include <QSize>

namespace render {

// The writing of one line of the sign in exactly its colour, pixel for pixel, with no
// smoothing: the glyphs are drawn smooth into a `size` picture and every pixel they
// cover enough is ink, the others left clear (a plain unsmoothed font comes out too thin
// at this size). Colour glyphs (emoji) keep their colours, cut at the same coverage.
// Premultiplied, every pixel either clear or opaque. Draw it while holding FontsInUse.
QImage lineWriting(const LabelText& label, const QFont& font, sign::TColor colour, QSize size);

} // namespace render
