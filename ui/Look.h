#pragma once
#include <QColor>
#include <QFont>

#include "sign/Color.h"

class QApplication;

// The window looks the same on every machine: the style, the system colours and the
// fonts are the program's own, never the desktop theme's. Call once, before the window
// is built; the fonts and pictures come from the resources compiled into the program.
void installLook(QApplication& app);

// The window's font families, each mapped to a font we ship, at the pixel heights the
// layout gives (a height of -11 is an 11-pixel character height).
QFont msSansSerif(bool bold);  // "MS Sans Serif" -11
QFont tahoma();                // "Tahoma" -11, the window font
QFont arialBlack();            // "Arial Black" -13
QFont bannerFont();            // the banner's bold italic display font, 10 pt

// The window font's text height as the layout was made with it; the format choice
// places its buttons by it.
inline constexpr int WindowFontTextHeight = 13;

// A stored colour as Qt paints it (system colours resolved to the program's fixed ones).
QColor toQColor(sign::TColor color);

// The one-pixel bevel colours of raised panels and flat buttons.
inline const QColor BevelHighlight(255, 255, 255);
inline const QColor BevelShadow(160, 160, 160);
