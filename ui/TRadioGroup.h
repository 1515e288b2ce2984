/*
 * Holds radio buttons whose group ids equal their positions in buttons_, so one index serves for
 * reading, setting and fetching an item.
 */
#pragma once
#include "ui/TControl.h"

#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

// A framed group of radio buttons with a caption, laid out column by column.
class TRadioGroup : public QWidget {
public:
    // `columns` must be at least 1, since arrange() divides by it.
    TRadioGroup(QWidget* parent, const QString& caption, const QStringList& items, int columns);

    // Gives -1 while no item is chosen.
    int ItemIndex() const;
    void setItemIndex(int index);
    // `index` must be that of an existing item; it is not checked here.
    QRadioButton* button(int index) const { return buttons_[std::size_t(index)]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void arrange();
    void followChoice();

    QString caption_;
    int columns_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};
