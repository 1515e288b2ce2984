#pragma once
#include "ui/Platform.h"

// The desktop as Qt offers it: message boxes, QColorDialog, the clipboard, the desktop's
// opener and the window system's move.
class QtPlatform : public Platform {
public:
    void showErrorBox(const std::string& text) override;
    void showInformationBox(const std::string& text) override;
    std::optional<sign::TColor> runColorDialog(sign::TColor initial,
                                               std::array<sign::TColor, 16>& customColors) override;
    void setClipboardImage(const sign::Bitmap& picture) override;
    void openTarget(const std::string& target) override;
    bool startWindowMove(QWidget& window) override;
};
