/*
 * Presents the face sheet to assistive technology as a table whose cells are made on demand. The
 * table numbers its cells row by row, registers each with Qt on the first request and keeps the
 * ids in cells_, so later requests return the same cell. Lookups by position, by focus and by row
 * and column all end in child. A cell stores only the sheet and its index: it works out its place
 * and state when asked, and hands actions back to the sheet.
 */
#include "ui/AccessibleFaceSheet.h"

#include "ui/FaceSheetKeys.h"

#include <QPointer>

namespace {

// cells_ must have room for this many ids, since it is indexed up to this count without a further
// check.
constexpr int CellCount = FaceSheetKeys::Rows * FaceSheetKeys::Columns;

// One face of the sheet. It has no object of its own: it lives while its sheet does.
class FaceCell : public QAccessibleInterface, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    FaceCell(FaceSheetKeys* sheet, int index) : sheet_(sheet), index_(index) {}

    bool isValid() const override { return sheet_; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return sheet_ ? sheet_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(sheet_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // Padded with zeros to two digits: face 7 reads "Visage 07".
            return QStringLiteral("Visage %1").arg(FaceSheetKeys::faceNumber(rowIndex(), columnIndex()), 2, 10,
                                                   QLatin1Char('0'));
        case QAccessible::Description:
            return rowIndex() == FaceSheetKeys::Rows - 1 ? QStringLiteral("Pancarte de trois lignes")
                                                         : QStringLiteral("Pancarte de deux lignes");
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!sheet_)
            return {};
        // cellRect is in the sheet's coordinates, while accessibility clients expect screen ones.
        // Only the corner is mapped, as the size stays the same.
        const QRect cell = FaceSheetKeys::cellRect(rowIndex(), columnIndex());
        return QRect(sheet_->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!sheet_ || !sheet_->isVisible()) {
            s.invisible = true;
            return s;
        }
        s.focusable = true;
        const bool current = sheet_->row() == rowIndex() && sheet_->column() == columnIndex();
        // The sheet has a current cell even without the keyboard focus, so both conditions are
        // needed; focusChild follows the same rule.
        s.focused = current && sheet_->hasFocus();
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // The casts matter: each base class sits at its own address inside the object, and a void*
        // cannot be adjusted afterwards.
        if (t == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (t == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // Column and row undo the numbering of cellAt, row * Columns + column; the two must change
    // together.
    int columnIndex() const override { return index_ % FaceSheetKeys::Columns; }
    int rowIndex() const override { return index_ / FaceSheetKeys::Columns; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    // QAccessibleActionInterface: the press picks, the focus puts the frame here.
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& action) override
    {
        if (!sheet_)
            return;
        // Copied so that the queued pick does not use this cell, which may be deleted before it
        // runs. With the sheet as its context, the call is dropped if the sheet goes first.
        const int row = rowIndex(), column = columnIndex();
        FaceSheetKeys* sheet = sheet_;
        if (action == setFocusAction()) {
            sheet->setFocus(Qt::OtherFocusReason);
            sheet->setCell(row, column);
        } else if (action == pressAction()) {
            // Later, as a click's handler runs: the pick may show the error box.
            QMetaObject::invokeMethod(sheet, [sheet, row, column] { sheet->pick(row, column); },
                                      Qt::QueuedConnection);
        }
    }
    QStringList keyBindingsForAction(const QString& action) const override
    {
        if (action == pressAction())
            return {QStringLiteral("Space"), QStringLiteral("Return")};
        return {};
    }

private:
    // Clears itself when the sheet is destroyed, so a cell that a client still holds turns invalid
    // instead of reaching a dead widget.
    QPointer<FaceSheetKeys> sheet_;
    int index_;
};

} // namespace

AccessibleFaceSheet::AccessibleFaceSheet(FaceSheetKeys* sheet) : QAccessibleWidget(sheet, QAccessible::Table) {}

AccessibleFaceSheet::~AccessibleFaceSheet()
{
    // The cells have no QObject whose end would remove them from Qt's registry, so they are
    // deleted here. An id of 0 belongs to a cell that was never requested.
    for (QAccessible::Id id : cells_)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
}

FaceSheetKeys* AccessibleFaceSheet::sheet() const
{
    return static_cast<FaceSheetKeys*>(widget());
}

int AccessibleFaceSheet::childCount() const
{
    return CellCount;
}

QAccessibleInterface* AccessibleFaceSheet::child(int index) const
{
    if (index < 0 || index >= CellCount)
        return nullptr;
    // A reference, so that the new id is stored in cells_. Registering hands the cell over to Qt,
    // and reusing the id keeps a single interface per face, which indexOfChild relies on when it
    // compares pointers.
    QAccessible::Id& id = cells_[std::size_t(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new FaceCell(sheet(), index));
    return QAccessible::accessibleInterface(id);
}

int AccessibleFaceSheet::indexOfChild(const QAccessibleInterface* child) const
{
    // Looks only at cells already made: one that was never requested cannot be the one the caller
    // holds.
    for (int i = 0; i < CellCount; ++i)
        if (cells_[std::size_t(i)] && QAccessible::accessibleInterface(cells_[std::size_t(i)]) == child)
            return i;
    return -1;
}

QAccessibleInterface* AccessibleFaceSheet::childAt(int x, int y) const
{
    // The point comes in screen coordinates. One that falls in no cell's rectangle gives null.
    const QPoint at = sheet()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < CellCount; ++i)
        if (FaceSheetKeys::cellRect(i / FaceSheetKeys::Columns, i % FaceSheetKeys::Columns).contains(at))
            return child(i);
    return nullptr;
}

QAccessibleInterface* AccessibleFaceSheet::focusChild() const
{
    if (!sheet()->hasFocus())
        return nullptr;
    return cellAt(sheet()->row(), sheet()->column());
}

QString AccessibleFaceSheet::text(QAccessible::Text t) const
{
    // A name set on the widget wins over this default.
    if (t == QAccessible::Name && sheet()->accessibleName().isEmpty())
        return QStringLiteral("Visages");
    return QAccessibleWidget::text(t);
}

void* AccessibleFaceSheet::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QAccessibleInterface* AccessibleFaceSheet::cellAt(int row, int column) const
{
    // The column needs a check of its own: column Columns of row 0 would otherwise give the first
    // cell of row 1.
    if (row < 0 || row >= FaceSheetKeys::Rows || column < 0 || column >= FaceSheetKeys::Columns)
        return nullptr;
    return child(row * FaceSheetKeys::Columns + column);
}

int AccessibleFaceSheet::columnCount() const
{
    return FaceSheetKeys::Columns;
}

int AccessibleFaceSheet::rowCount() const
{
    return FaceSheetKeys::Rows;
}
