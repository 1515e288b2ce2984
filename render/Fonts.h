#pragma once
#include <QFont>

#include <string_view>

// The program writes with fonts of its own, so the font configuration is its own too:
// at start no font of the machine is listed or read (a desktop has hundreds, and reading
// the machine's font rules was most of the start-up), and no machine's or user's font
// rules change how the writing looks (the fonts carry their own rendering settings).
// Only a text holding a character that our fonts lack brings in the fonts of the
// machine (coverText, render/FontSession.h). The configuration is installed by the
// program's FontSession, made before the Qt application object.
namespace render {

// Registers the fonts we ship with Qt, from the resources compiled into the program;
// again after the font configuration changed. Needs the Qt application object.
void registerOwnFonts();

// The families of the fonts we ship (assets/fonts, made by tools/subset-fonts.sh). The
// names are ours alone, so no font of the machine can ever take their place. They hold
// Latin-1, Latin Extended-A and the Windows-1252 extras.
inline constexpr char VeskSans[] = "Vesk Sans";    // regular and bold
inline constexpr char VeskSerif[] = "Vesk Serif";  // bold italic
inline constexpr char VeskHeavy[] = "Vesk Heavy";  // bold

// Whether our fonts hold every character of `text` (UTF-16): Latin-1, Latin
// Extended-A and the Windows-1252 extras. A text that holds another is drawn, in part,
// by the machine's fonts, which costs a search and glyphs no drawing kept yet.
bool ownFontsHold(std::u16string_view text);

// One of our families at a pixel height, never substituted by a font of the machine,
// with the light hinting of a plain desktop whatever the desktop says.
QFont pixelFont(const char* family, int pixels, bool bold, bool italic = false);

// The 11-pixel writing of the sign's lines (bold) and of the window's labels and edit
// boxes.
QFont writingFont(bool bold);

} // namespace render
