#pragma once
#include "render/FontSession.h"
#include "render/LabelText.h"
#include "sign/Color.h"

#include <QFont>
#include <QImage>
#include <QSize>

namespace render {

// The writing of one line of the sign in exactly its colour, pixel for pixel, with no
// smoothing: the line is laid out as LineLayout says (each character whole in one font,
// on our font's baseline and in its rows), drawn smooth into a `size` picture, and every
// pixel it covers enough is ink, the others left clear (a plain unsmoothed font comes
// out too thin at this size). Colour glyphs (emoji) keep their colours, cut at the same
// coverage. Premultiplied, every pixel either clear or opaque.
QImage lineWriting(const LabelText& label, const QFont& font, sign::TColor colour, QSize size,
                   const FontsInUse& fonts);

} // namespace render
