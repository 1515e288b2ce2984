#include "ui/FaceSheetKeys.h"

#include "sign/FaceTable.h"
#include "ui/TControl.h"
#include "ui/TImage.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The sheet's white lines stand every 86 pixels across and every 80 down.
constexpr int CellPitchX = 86;
constexpr int CellPitchY = 80;

const sign::FaceEntry& entry(int row, int column)
{
    return sign::FaceTable[std::size_t(row * FaceSheetKeys::Columns + column)];
}

} // namespace

FaceSheetKeys::FaceSheetKeys(TImage* sheet) : QWidget(sheet), sheet_(sheet)
{
    setGeometry(sheet->rect());
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A press picks through the sheet's own handler; the frame then stands on that face.
    sheet->installEventFilter(this);
}

int FaceSheetKeys::faceNumber(int row, int column)
{
    return entry(row, column).number;
}

QRect FaceSheetKeys::cellRect(int row, int column)
{
    return QRect(column * CellPitchX + 1, row * CellPitchY + 1, CellPitchX - 1, CellPitchY - 1);
}

void FaceSheetKeys::setCell(int row, int column)
{
    row = std::clamp(row, 0, Rows - 1);
    column = std::clamp(column, 0, Columns - 1);
    if (row == row_ && column == column_)
        return;
    update(cellRect(row_, column_));
    row_ = row;
    column_ = column;
    update(cellRect(row_, column_));
    if (hasFocus())
        announceCell();
}

void FaceSheetKeys::pick(int row, int column)
{
    setCell(row, column);
    if (!sheet_->OnMouseDown)
        return;
    const sign::FaceEntry& face = entry(row, column);
    // The middle of the cell's press ranges: the hit test gives this very face back.
    sheet_->OnMouseDown(sheet_, Qt::NoButton, Qt::NoModifier, (face.xMin + face.xMax) / 2,
                        (face.yMin + face.yMax) / 2);
}

void FaceSheetKeys::announceCell()
{
    // Screen readers follow the frame as they follow the current cell of a table.
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(row_ * Columns + column_);
    QAccessible::updateAccessibility(&event);
}

void FaceSheetKeys::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    const QRect cell = cellRect(row_, column_);
    // A wide gold ring inside the cell's white lines, and the focus dots inside it.
    painter.setPen(Qt::NoPen);
    const QColor gold(255, 200, 0);
    painter.fillRect(cell.left(), cell.top(), cell.width(), 3, gold);
    painter.fillRect(cell.left(), cell.bottom() - 2, cell.width(), 3, gold);
    painter.fillRect(cell.left(), cell.top(), 3, cell.height(), gold);
    painter.fillRect(cell.right() - 2, cell.top(), 3, cell.height(), gold);
    drawFocusFrame(painter, cell.adjusted(3, 3, -3, -3));
}

void FaceSheetKeys::keyPressEvent(QKeyEvent* event)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left: setCell(row_, column_ - 1); break;
    case Qt::Key_Right: setCell(row_, column_ + 1); break;
    case Qt::Key_Up: setCell(row_ - 1, column_); break;
    case Qt::Key_Down: setCell(row_ + 1, column_); break;
    case Qt::Key_Home: setCell(row_, 0); break;
    case Qt::Key_End: setCell(row_, Columns - 1); break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key picks once, as one press does.
        if (!event->isAutoRepeat())
            pick(row_, column_);
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void FaceSheetKeys::focusInEvent(QFocusEvent*)
{
    update(cellRect(row_, column_));
    announceCell();
}

void FaceSheetKeys::focusOutEvent(QFocusEvent*)
{
    update(cellRect(row_, column_));
}

bool FaceSheetKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sheet_ && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const sign::FacePick hit = sign::hitTest(at.x(), at.y());
        if (hit.faceNumber) {
            const sign::FaceEntry* face = sign::findFace(*hit.faceNumber);
            setCell(face->row - 1, face->column - 1);
        }
    }
    return false;
}
