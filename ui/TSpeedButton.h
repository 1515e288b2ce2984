#pragma once
#include "sign/Bitmap.h"
#include "sign/Color.h"
#include "ui/TControl.h"

#include <QImage>

// A button without a window of its own: glyph left of the caption, the two centred as
// one block. A flat one shows only its content until the pointer is over it; the others
// are drawn as push buttons. OnClick: the left button pressed and released over it, or
// Space or Enter while it has the focus. It takes the focus from the keyboard only (Tab),
// never from a press, and shows a focus frame while it has it.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(QWidget* parent);

    void setCaption(const QString& caption);
    const QString& caption() const { return caption_; }
    // The hint shown over the button; with a shortcut, the hint names it, as in
    // "Fermer (Ctrl+Q)". Both are what assistive technology reads too.
    void setHint(const QString& hint);
    const QString& hint() const { return hint_; }
    void setShortcutText(const QString& shortcut);
    const QString& shortcutText() const { return shortcut_; }
    // What a left click does, whatever road leads here (keys, shortcut, screen reader).
    void click();
    // Every glyph pixel of the bottom-left pixel's colour is left out.
    void setGlyph(const sign::Bitmap& glyph);
    void setFlat(bool flat);
    void setFontColor(sign::TColor color);

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Where glyph and caption stand inside the content rectangle.
    struct Placement {
        QPoint glyph;
        QRect caption;
    };
    Placement placement() const;
    QRect contentRect() const;
    void updateToolTip();

    QString caption_;
    QString hint_;
    QString shortcut_;
    QImage glyph_;
    bool flat_ = false;
    bool down_ = false;     // the left button went down on us and is still held
    bool pointerIn_ = false;
    sign::TColor fontColor_ = sign::clWindowText;
};
