#pragma once
#include <string>

// What the program says, in French, when Qt can show no window at all, in place of
// Qt's own English reasons: which display it could not reach, or which platform
// plugin it could not find.
struct NoWindowCause {
    std::string display;         // DISPLAY, as set (empty: unset)
    std::string waylandDisplay;  // WAYLAND_DISPLAY, as set
    std::string platform;        // QT_QPA_PLATFORM, as set
    bool pluginMissing = false;  // Qt found no plugin of that name
};

std::string noWindowText(const NoWindowCause& cause);
