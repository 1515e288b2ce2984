#pragma once
#include <QColor>
#include <QFont>
#include <QString>

#include "sign/Color.h"

class QApplication;
class QPainter;
class QRect;

// The window looks the same on every machine: the style, the system colours and the
// fonts are the program's own, never the desktop theme's. Call once, before the window
// is built; the fonts and pictures come from the resources compiled into the program.
void installLook(QApplication& app);

// The window's fonts, each one of ours (render/Fonts.h) at the pixel height the layout
// gives; the labels and edit boxes write with render::writingFont. Any other character
// a user types comes from a font of the machine (coverTextInWindow), or shows as the
// font's empty box where the machine has none that holds it.
QFont windowFont();       // the window's own font, which its controls take by default
QFont resetButtonFont();  // the heavy caption of the reset button
QFont bannerFont();       // the title bar's bold italic banner

// render::coverText for a text the window shows; when a font of the machine joined
// ours, every widget is told that its font changed, so that text laid out before (an
// edit box's) is laid out again.
void coverTextInWindow(const QString& text, const QFont& font);

// The window font's text height as the layout was made with it; the format choice
// places its buttons by it.
inline constexpr int WindowFontTextHeight = 13;

// A stored colour as Qt paints it (system colours resolved to the program's fixed ones).
QColor toQColor(sign::TColor color);

// The one-pixel bevel colours of raised panels and flat buttons.
inline const QColor BevelHighlight = QColor::fromRgb(sign::BevelHighlightPixel);
inline const QColor BevelShadow = QColor::fromRgb(sign::BevelShadowPixel);

// A one-pixel bevel on the edges of `r`: top and left in `topLeft`, bottom and right in
// `bottomRight` (raised: highlight then shadow; pressed: the other way round).
void drawBevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight);
