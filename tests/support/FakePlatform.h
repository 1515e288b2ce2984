#pragma once
#include "ui/Platform.h"

#include <deque>
#include <functional>
#include <vector>

// A desktop for tests: records every request and answers from a script. Nothing modal
// is ever shown.
class FakePlatform : public Platform {
public:
    struct ColorDialogRun {
        sign::TColor initial;
        std::array<sign::TColor, 16> customColors;
    };

    // What was asked, in order.
    std::vector<std::string> errorBoxes;
    std::vector<std::string> informationBoxes;
    std::vector<ColorDialogRun> colorDialogRuns;
    std::vector<std::string> openedTargets;
    int windowMoveRequests = 0;
    int clipboardWrites = 0;

    // Called while a box is "up", with its text (e.g. to look at the window then).
    std::function<void(const std::string&)> onErrorBox;
    std::function<void(const std::string&)> onInformationBox;

    // Colour dialog answers, one per opening: a colour (OK) or nullopt (Cancel). With
    // the script empty the dialog cannot be shown, which counts as cancelled.
    std::deque<std::optional<sign::TColor>> colorDialogAnswers;
    // Custom colours the user "defines" in the dialog; written back only on OK.
    std::optional<std::array<sign::TColor, 16>> customColorsOnOk;

    // The clipboard: its picture (none at first), and whether another program holds it
    // so that it cannot be set.
    std::optional<sign::Bitmap> clipboard;
    bool clipboardHeld = false;
    // Called after a picture was put on the clipboard: another program may take the
    // clipboard or replace its content here.
    std::function<void()> onClipboardWrite;

    // Whether the window system offers its own move (false: the window moves itself).
    bool offersSystemMove = true;

    // The save dialog: the format chosen in the window at each opening, and the answers,
    // one per opening (nullopt: cancelled; none left: cancelled too).
    std::vector<sign::ExportFormat> saveDialogRuns;
    std::deque<std::optional<SaveTarget>> saveDialogAnswers;

    // The pictures handed to drags, in order.
    std::vector<sign::Bitmap> draggedPictures;

    void showErrorBox(const std::string& text) override;
    void showInformationBox(const std::string& text) override;
    std::optional<sign::TColor> runColorDialog(sign::TColor initial,
                                               std::array<sign::TColor, 16>& customColors) override;
    void setClipboardImage(const sign::Bitmap& picture) override;
    void openTarget(const std::string& target) override;
    bool startWindowMove(QWidget& window) override;
    std::optional<SaveTarget> chooseSaveTarget(sign::ExportFormat chosen) override;
    void dragPicture(QWidget& source, const sign::Bitmap& picture) override;
};
