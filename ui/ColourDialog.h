#pragma once
#include <QColorDialog>
#include <QPoint>

#include <optional>

// Qt's colour dialog, which opens where it opened the first time. Qt would place each
// opening anew from the frames of the windows then up, which the first opening does not
// know yet: the second opening would stand elsewhere. On Wayland the compositor places
// every window.
class ColourDialog : public QColorDialog {
public:
    ColourDialog();

    // Runs the dialog, application-modal, until it is answered; it belongs to the active
    // window, else to `window`.
    int run(QWidget* window);

protected:
    bool event(QEvent* event) override;

private:
    const bool placedByUs_;
    std::optional<QPoint> firstPlace_;
};
