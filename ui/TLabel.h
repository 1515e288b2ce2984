#pragma once
#include "sign/Color.h"
#include "ui/TControl.h"

class QImage;
class QPainter;

// A text on its parent's surface. An ampersand underlines the next character and two
// draw one; a single line wider than a fixed-size label stays centred and loses both
// ends to the label's edges. Tabs go to the label's tab stops, in a centred line too.
// Characters that our fonts lack come from the machine's fonts (coverText).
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
    // Writing in exactly its colour, pixel for pixel, with no smoothing: the glyphs are
    // drawn smooth and every pixel they cover enough is set, the others left alone
    // (a plain unsmoothed font comes out too thin at this size). Colour glyphs (emoji)
    // keep their colours, cut at the same coverage.
    void setCrispWriting(bool crisp);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textFlags() const;
    // A single line with tabs that is not left-aligned: laid out as a left-aligned one.
    bool placesTabbedLine() const;
    int leftAlignedFlags() const;
    void drawCaption(QPainter& painter) const;
    QImage glyphImage(const QColor& pen) const;
    void adjustToText();

    QString caption_;
    sign::TColor fontColor_ = sign::clWindowText;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wordWrap_ = false;
    bool autoSize_ = true;
    bool crisp_ = false;
};
