#include "render/LabelText.h"

#include <QPainter>

namespace render {

int LabelText::flags() const
{
    return int(alignment) | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextExpandTabs
           | (wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

bool LabelText::placesTabbedLine() const
{
    return !wordWrap && !(alignment & Qt::AlignLeft) && text.contains(u'\t');
}

int LabelText::layoutFlags() const
{
    if (!placesTabbedLine())
        return flags();
    return (flags() & ~int(Qt::AlignHorizontal_Mask)) | Qt::AlignLeft;
}

void LabelText::draw(QPainter& painter, const QRect& rect) const
{
    if (!placesTabbedLine()) {
        painter.drawText(rect, flags(), text);
        return;
    }
    // The line with its tabs expanded to the label's tab stops, as a left-aligned line
    // has them, then placed as the label aligns.
    const qreal width = painter.boundingRect(QRectF(rect), layoutFlags(), text).width();
    const qreal left = rect.left()
                       + ((alignment & Qt::AlignRight) ? rect.width() - width : (rect.width() - width) / 2);
    painter.drawText(QRectF(left, rect.top(), width, rect.height()), layoutFlags(), text);
}

} // namespace render
