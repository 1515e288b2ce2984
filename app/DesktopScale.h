#pragma once
#include <string>
#include <utility>
#include <vector>

// The window's pictures are pixel art: at a fractional scale (a desktop at 120 dpi
// asks for 1.25) Qt would resample them unevenly, one line of writing bolder than the
// next. The program scales by whole numbers only: 1 below 1.5, then the nearest whole
// number, 1.5 giving 2. Saved pictures never depend on the scale.
double wholeScale(double factor);

// QT_SCREEN_SCALE_FACTORS as desktops set it ("1.25;2" or "eDP-1=1.25;HDMI-1=2") with
// every factor made whole; what is not a factor stays as it is.
std::string wholeScreenScaleFactors(const std::string& factors);

// While Qt starts, from construction to destruction: the screens' factors derived from
// their resolution are rounded by the rule above, within a scale Qt counts 96 pixels to
// the inch, and Qt's scaling variables in the environment are made whole for it. They are put back afterwards, so that the programs
// the window opens (the desktop's opener, a browser) get the environment as it was.
class WholeScaleWhileQtStarts {
public:
    WholeScaleWhileQtStarts();
    ~WholeScaleWhileQtStarts();
    WholeScaleWhileQtStarts(const WholeScaleWhileQtStarts&) = delete;
    WholeScaleWhileQtStarts& operator=(const WholeScaleWhileQtStarts&) = delete;

private:
    // Each variable changed, with its value before.
    std::vector<std::pair<const char*, std::string>> saved_;
};
