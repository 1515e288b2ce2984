#pragma once
#include <QColor>
#include <QFont>

#include "sign/Color.h"

class QApplication;
class QPainter;
class QRect;

// The window writes with the program's own fonts, so the font configuration is the
// program's own too: at start no font of the machine is listed or read (a desktop has
// hundreds, and reading the machine's font rules was most of the start-up), and no
// machine's or user's font rules change how the writing looks (the fonts carry their own
// rendering settings). Only a text holding a character that our fonts lack brings in a
// font of the machine for it (coverText, ui/FontFallback.h). Call before the
// QApplication is made, before Qt reads any font.
void installFontConfiguration();

// The window looks the same on every machine: the style, the system colours and the
// fonts are the program's own, never the desktop theme's. Call once, before the window
// is built; the fonts and pictures come from the resources compiled into the program.
void installLook(QApplication& app);

// Registers the fonts we ship with Qt (installLook does; again after the font
// configuration changed).
void registerOwnFonts();

// The families of the fonts we ship (assets/fonts, made by tools/subset-fonts.sh). The
// names are ours alone, so no font of the machine can ever take their place.
inline constexpr char VeskSans[] = "Vesk Sans";    // regular and bold
inline constexpr char VeskSerif[] = "Vesk Serif";  // bold italic
inline constexpr char VeskHeavy[] = "Vesk Heavy";  // bold

// The window's font families, each mapped to a font we ship, at the pixel heights the
// layout gives (a height of -11 is an 11-pixel character height). The fonts hold
// Latin-1, Latin Extended-A and the Windows-1252 extras; any other character a user
// types comes from a font of the machine (coverText), or shows as the font's empty box
// where the machine has none that holds it.
QFont msSansSerif(bool bold);  // "MS Sans Serif" -11: Vesk Sans
QFont tahoma();                // "Tahoma" -11, the window font: Vesk Sans
QFont arialBlack();            // "Arial Black" -13: Vesk Heavy
QFont bannerFont();            // the banner's bold italic display font, 10 pt: Vesk Serif

// The window font's text height as the layout was made with it; the format choice
// places its buttons by it.
inline constexpr int WindowFontTextHeight = 13;

// A stored colour as Qt paints it (system colours resolved to the program's fixed ones).
QColor toQColor(sign::TColor color);

// The one-pixel bevel colours of raised panels and flat buttons.
inline const QColor BevelHighlight(255, 255, 255);
inline const QColor BevelShadow(160, 160, 160);

// A one-pixel bevel on the edges of `r`: top and left in `topLeft`, bottom and right in
// `bottomRight` (raised: highlight then shadow; pressed: the other way round).
void drawBevel(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight);
