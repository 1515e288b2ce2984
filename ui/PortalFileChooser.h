#pragma once
#include "ui/SaveChoice.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QWidget;

// The desktop's own save dialog, through the file chooser portal of the session bus
// (xdg-desktop-portal, org.freedesktop.portal.FileChooser): the desktop draws it in a
// process of its own, in its own language and fonts, on X11 and on Wayland alike.
struct PortalAnswer {
    enum Outcome { Chosen, Cancelled, Unavailable };
    Outcome outcome = Unavailable;
    std::string path;                          // Chosen: the file named
    std::optional<sign::ExportFormat> filter;  // Chosen: the filter in force, where told
    int scale = 1;                             // Chosen: the size picked in the dialog's choice
};

// Asks the portal and waits for the user's answer; the program's windows take no input
// meanwhile, as under a modal dialog of their own. Unavailable: no portal answers on the
// session bus (or it has no file chooser), and the caller shows a dialog of its own.
// The dialog carries the size choice (sizeChoiceText), ×1 first.
PortalAnswer askPortalForSaveFile(QWidget* owner, const QString& title, const std::vector<SaveFilter>& filters,
                                  const QString& folder, const QString& name);
