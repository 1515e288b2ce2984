#pragma once
#include <QFont>
#include <QString>

// Whatever a user writes shows: a character that our fonts lack is drawn from a font of
// the machine, the one the machine's own font configuration would take for it in
// sans-serif writing (a colour font first where one holds it, so that emoji keep their
// colours). The machine's configuration is read only the first time a text needs one of
// its fonts, never at start-up; each character is looked up once.
//
// Makes every character of `text` drawable in `font` as far as the machine allows. When a
// font of the machine joined the window's fonts, every widget is told that its font
// changed (laid-out text such as an edit box's is laid out again), and the answer is
// true. Characters no font holds stay the font's empty box, and then nothing changes.
bool coverText(const QString& text, const QFont& font);
