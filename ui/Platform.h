#pragma once
#include "sign/Bitmap.h"
#include "sign/Color.h"
#include "sign/ImageWriters.h"

#include <array>
#include <optional>
#include <string>

class QWidget;

// Where a save under another name goes: the file the user named, the format its
// picture is written in and the size chosen for it (1 to 4 times the sign's).
struct SaveTarget {
    std::string path;
    sign::ExportFormat format;
    int scale = 1;
};

// Everything the program asks of the desktop passes through here, so that the window
// can be driven by tests without a modal box or a real clipboard.
class Platform {
public:
    virtual ~Platform() = default;

    // The error box: stop icon, one OK button, the program's caption. Texts are UTF-8.
    virtual void showErrorBox(const std::string& text) = 0;
    // The information box: no icon, one OK button, centred on the screen.
    virtual void showInformationBox(const std::string& text) = 0;

    // The colour chooser, opened on `initial`. The custom colours are read and, only
    // when the user accepts, written back. nullopt: cancelled, or it could not be shown.
    virtual std::optional<sign::TColor> runColorDialog(sign::TColor initial,
                                                      std::array<sign::TColor, 16>& customColors) = 0;

    // Puts a picture on the clipboard, replacing what it held, as PNG and BMP for every
    // program and as an image for Qt programs; EClipboardException when the clipboard
    // cannot be opened or set. Nothing is ever read back from it: what other programs
    // put there later is theirs.
    virtual void setClipboardImage(const sign::Bitmap& picture) = 0;

    // Hands a file name or web address to the desktop's opener; never waits, never
    // reports a failure.
    virtual void openTarget(const std::string& target) = 0;

    // Starts the window system's own interactive move; false when it offers none.
    virtual bool startWindowMove(QWidget& window) = 0;

    // The desktop's file dialog for a save under another name, titled "Enregistrer
    // sous…", with the four formats as filters, `chosen` first. nullopt: cancelled.
    virtual std::optional<SaveTarget> chooseSaveTarget(sign::ExportFormat chosen) = 0;

    // The program's window, which boxes and dialogs belong to while no window of the
    // program is active (another program is). The window hands itself over when it is
    // made; a desktop that places no box over a window has no use for it.
    virtual void setMainWindow(QWidget& window) { (void)window; }

    // Hands the sign's picture to a drag out of `source` that the pointer has started,
    // for other programs to drop: as a PNG picture and as a PNG file. Returns once the
    // picture is dropped or the drag given up.
    virtual void dragPicture(QWidget& source, const sign::Bitmap& picture) = 0;
};

// The caption of both boxes: the application title.
inline constexpr const char* ApplicationTitle = "Vesk-Mivalys2";
