#pragma once
#include <QString>

// What assistive technology (QAccessible, and AT-SPI through it) learns of the window's
// stand-in controls, which carry no meta-object of their own: a role for each kind, the
// speed buttons' press, the sign's lines, the face sheet as a table of faces. Installed
// once, before the first window is built; a second call does nothing.
void installAccessibility();

// A caption as it is read: an ampersand marks the next character and two stand for one.
QString withoutAccelMarks(const QString& caption);
