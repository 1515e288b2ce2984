#pragma once
#include "ui/Platform.h"

#include <optional>
#include <string>
#include <vector>

// The desktop as the command line has it: no box is ever shown and the clipboard is
// never touched. The colour dialog "answers" with the colour the command was given,
// so that the window's own colour buttons set it; with none it counts as cancelled,
// which gives the reset's colour, as in the window.
class CliPlatform : public Platform {
public:
    // The answer of the next colour dialog (nullopt: cancelled).
    std::optional<sign::TColor> nextColour;

    // The texts of the error boxes the window asked for, in order; the caller turns
    // them into its own failure.
    std::vector<std::string> errors;

    void showErrorBox(const std::string& text) override;
    void showInformationBox(const std::string& text) override;
    std::optional<sign::TColor> runColorDialog(sign::TColor initial,
                                               std::array<sign::TColor, 16>& customColors) override;
    void setClipboardImage(const sign::Bitmap& picture) override;
    void openTarget(const std::string& target) override;
    bool startWindowMove(QWidget& window) override;
};
