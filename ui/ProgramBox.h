#pragma once
#include <QMargins>
#include <QMessageBox>

#include <string>

// A box of the program (the error box and the information box): the caption, one OK
// button, and its text shown exactly as it stands (a file path holding "<b>" is no
// markup). Both boxes stand by one rule: centred on the screen's work area by their
// frame (title bar and borders included), as the desktop's own box is, whatever
// window or box came before. On Wayland the compositor places every window.
class ProgramBox : public QMessageBox {
public:
    explicit ProgramBox(Icon icon);

    // Shows the box, application-modal, until it is answered; it belongs to the active
    // window, else to `window`.
    void run(const std::string& text, QWidget* window);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void centre(const QMargins& frame);

    const bool centred_;
    bool framed_ = false;
    QMargins lastFrame_;
};
