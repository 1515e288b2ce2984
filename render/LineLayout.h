#pragma once
#include "render/FontSession.h"
#include "render/LabelText.h"

#include <QFont>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

namespace render {

// A pixel of writing covered to 96/255 or more is ink, the others are left clear: the
// writing stays bold and keeps its exact colour (render/LineWriting.h).
inline constexpr int InkCoverage = 96;

// One grapheme cluster of a line as it is drawn.
struct PlacedCluster {
    qsizetype from;    // where it lies in the drawn text
    qsizetype length;
    QFont font;        // the one font that draws all of it, at the size it is drawn at
    bool ours;         // drawn by the line's own font
    qreal left;        // its advance, in the line's picture
    qreal right;
    int rise;          // rows its writing is moved down (+) or up (-) from the line's baseline
};

// A line of the sign laid out as a label lays out its single line (LabelText: an
// ampersand underlines the next character, tabs go to the label's tab stops, the line
// is aligned and cut at the picture's edges), with three rules of the sign's own:
//
// - each grapheme cluster is drawn whole by one font (FontsInUse::drawing): ours where it
//   holds the cluster as typed or composed (NFC), else the machine's font that holds it
//   all, so that a mark never comes from another font than its letter;
// - the line keeps the baseline and the rows that our font gives it, whatever fonts its
//   characters need: a taller font of the machine never moves it;
// - the writing of a font of the machine that would leave those rows is moved up or
//   down, as a whole for the line, into them, and drawn smaller where it is taller than
//   they are; nothing is drawn outside them.
//
// Text in our fonts alone is laid out and drawn exactly as a label draws it.
class LineLayout {
public:
    // `label` in `font` (as a painter on the picture has it) for a picture of `size`.
    // The fonts must stay as they are while the layout lives: hold `fonts`.
    LineLayout(const LabelText& label, const QFont& font, QSize size, const FontsInUse& fonts);
    LineLayout(const LineLayout&) = delete;
    LineLayout& operator=(const LineLayout&) = delete;
    ~LineLayout();

    // The text as drawn: mnemonics and tabs taken, each cluster in the form drawn.
    const QString& text() const { return text_; }
    const std::vector<PlacedCluster>& clusters() const { return clusters_; }
    // The rows our font gives the line, from the top of the picture.
    QRect rows() const { return rows_; }

    // Draws the writing with the painter's pen (colour glyphs in their own colours).
    void draw(QPainter& painter) const;

private:
    struct Pass {
        int rise;
        QRegion region;
    };

    void layOut();
    void place();
    QRect inkRows(const QString& family) const;
    void fitMachineFonts();

    QFont font_;
    QSize size_;
    QRect rows_;
    LabelText label_;
    QString text_;
    std::vector<PlacedCluster> clusters_;
    std::vector<QRect> columns_;  // each cluster's glyphs' columns, advances and ink
    QList<QTextLayout::FormatRange> underlines_;
    qreal tabStops_ = -1;
    std::unique_ptr<QTextLayout> layout_;
    QPointF origin_;
    std::vector<Pass> passes_;
};

} // namespace render
