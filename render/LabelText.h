#pragma once
#include <QRect>
#include <QString>

class QPainter;

namespace render {

// A label's text as the window draws it: from the top of its rectangle, aligned
// horizontally as the label says, on one line or wrapped at the rectangle's width. An
// ampersand underlines the next character and two draw one. Tabs go to the label's tab
// stops, in a centred or right-aligned line too (Qt expands them only in left-aligned
// text): such a line is laid out as a left-aligned one, then placed as a whole.
struct LabelText {
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = false;

    // The flags the text is laid out with (left-aligned for a tabbed line, see above).
    int layoutFlags() const;
    // Draws it in `rect` with the painter's font and pen; a single line wider than the
    // rectangle spills over its edges as its alignment puts it (the painter's clip cuts
    // it).
    void draw(QPainter& painter, const QRect& rect) const;

private:
    bool placesTabbedLine() const;
    int flags() const;
};

} // namespace render
