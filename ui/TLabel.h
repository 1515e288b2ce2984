#pragma once
#include "render/LabelText.h"
#include "sign/Color.h"
#include "ui/TControl.h"

// A text on its parent's surface, laid out as render::LabelText says: an ampersand
// underlines the next character and two draw one; a single line wider than a fixed-size
// label stays centred and loses both ends to the label's edges; tabs go to the label's
// tab stops, in a centred line too. Characters that our fonts lack come from the
// machine's fonts (coverTextInWindow).
class TLabel : public TGraphicControl {
public:
    explicit TLabel(QWidget* parent);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }

    void setFontColor(sign::TColor color);
    sign::TColor fontColor() const { return fontColor_; }

    void setAlignment(Qt::Alignment horizontal);
    void setWordWrap(bool wrap);
    // Auto size: a single line takes the text's width and height; a wrapped text keeps
    // the label's width and takes the height of its lines.
    void setAutoSize(bool autoSize);
    void setLabelFont(const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    render::LabelText text() const { return {caption_, alignment_, wordWrap_}; }
    void adjustToText();

    QString caption_;
    sign::TColor fontColor_ = sign::clWindowText;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wordWrap_ = false;
    bool autoSize_ = true;
};
