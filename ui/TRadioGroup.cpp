#include "ui/TRadioGroup.h"

#include "ui/Look.h"

#include <QButtonGroup>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns)
    : QWidget(parent), caption_(caption), columns_(columns), group_(new QButtonGroup(this))
{
    placeAsWindowed(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        buttons_.push_back(b);
    }
    // Tab enters the group at its chosen item, the arrows move the choice (Qt's own
    // radio buttons do that), and the next Tab leaves the group.
    connect(group_, &QButtonGroup::idToggled, this, [this] { followChoice(); });
    followChoice();
    arrange();
}

void TRadioGroup::followChoice()
{
    const int chosen = group_->checkedId();
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFocusPolicy(int(i) == chosen || (chosen < 0 && i == 0) ? Qt::StrongFocus : Qt::ClickFocus);
}

int TRadioGroup::ItemIndex() const
{
    return group_->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < int(buttons_.size()))
        buttons_[std::size_t(index)]->setChecked(true);
}

void TRadioGroup::arrange()
{
    // Column by column: with 4 items in 2 columns "Gif", "Png" fill the first column.
    const int count = int(buttons_.size());
    if (count == 0)
        return;
    const int rows = (count + columns_ - 1) / columns_;
    const int textHeight = WindowFontTextHeight;
    const int buttonWidth = (width() - 10) / columns_;
    const int available = height() - textHeight - 5;
    const int buttonHeight = available / rows;
    const int top = textHeight + 1 + (available % rows) / 2;
    for (int i = 0; i < count; ++i) {
        const int column = i / rows, row = i % rows;
        buttons_[std::size_t(i)]->setGeometry(8 + buttonWidth * column, top + buttonHeight * row,
                                              buttonWidth, buttonHeight);
    }
}

void TRadioGroup::resizeEvent(QResizeEvent*)
{
    arrange();
}

void TRadioGroup::paintEvent(QPaintEvent*)
{
    // An etched frame from the middle of the caption down, the caption over it at left.
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int y = metrics.height() / 2;
    const QRect frame(0, y, width() - 1, height() - y - 1);
    painter.setPen(BevelShadow);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(BevelHighlight);
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    const int textWidth = metrics.horizontalAdvance(caption_);
    const QRect title(8, 0, textWidth, metrics.height());
    painter.fillRect(title, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(title, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, caption_);
}

void TRadioGroup::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
