#pragma once
#include "ui/Platform.h"

#include <memory>

class ProgramBox;
class QColorDialog;

// The desktop as Qt offers it: message boxes, QColorDialog, the clipboard, the desktop's
// opener and the window system's move.
class QtPlatform : public Platform {
public:
    QtPlatform();
    ~QtPlatform() override;
    void showErrorBox(const std::string& text) override;
    void showInformationBox(const std::string& text) override;
    std::optional<sign::TColor> runColorDialog(sign::TColor initial,
                                               std::array<sign::TColor, 16>& customColors) override;
    void setClipboardImage(const sign::Bitmap& picture) override;
    void openTarget(const std::string& target) override;
    bool startWindowMove(QWidget& window) override;

private:
    // Made when first shown and kept for the run.
    std::unique_ptr<ProgramBox> errorBox_;
    std::unique_ptr<ProgramBox> informationBox_;
    std::unique_ptr<QColorDialog> colorDialog_;
};
