#pragma once
#include "ui/Platform.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class ColourDialog;
class DragFile;
class ProgramBox;

// The desktop as Qt offers it: message boxes, QColorDialog, the clipboard, the desktop's
// opener, the window system's move, the desktop's file dialog (its portal, else Qt's)
// and drags.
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
    std::optional<SaveTarget> chooseSaveTarget(sign::ExportFormat chosen) override;
    void dragPicture(QWidget& source, const sign::Bitmap& picture) override;
    void setMainWindow(QWidget& window) override;

private:
    // Made when first shown and kept for the run.
    std::unique_ptr<ProgramBox> errorBox_;
    std::unique_ptr<ProgramBox> informationBox_;
    std::unique_ptr<ColourDialog> colorDialog_;
    // Gone with the window.
    QPointer<QWidget> mainWindow_;
    // Where the save dialog opens: the pictures folder, then where the last save went.
    QString saveFolder_;
    // The file that drags offer, removed with the platform at the end of the run.
    std::unique_ptr<DragFile> dragFile_;
};
