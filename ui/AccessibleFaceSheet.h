#pragma once
#include <QAccessible>
#include <QAccessibleWidget>

#include <array>

class FaceSheetKeys;

// The face sheet as assistive technology sees it: a table of 3 rows × 8 cells, each cell
// named by its face ("Visage 01" ... "Visage 27"), the framed one current while the sheet
// has the focus. A cell's press picks its face as a press in it does.
class AccessibleFaceSheet : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit AccessibleFaceSheet(FaceSheetKeys* sheet);
    ~AccessibleFaceSheet() override;

    // QAccessibleInterface
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;
    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType t) override;

    // QAccessibleTableInterface
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    FaceSheetKeys* sheet() const;

private:
    // Made when first asked for, then kept (and numbered) by Qt's cache until the sheet goes.
    mutable std::array<QAccessible::Id, 24> cells_{};
};
