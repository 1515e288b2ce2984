#pragma once
#include <QWidget>

class TImage;

// The face sheet's keyboard road: a control laid over the sheet that Tab reaches. While it
// has the focus it frames one cell; the arrows move the frame from cell to cell (Home and
// End to the ends of the row), and Enter or Space picks the framed face exactly as a
// press in that cell does: the sheet's own OnMouseDown runs with a point inside the cell.
// Presses pass through it to the sheet, and without the focus it paints nothing.
class FaceSheetKeys : public QWidget {
public:
    static constexpr int Rows = 3;
    static constexpr int Columns = 8;

    explicit FaceSheetKeys(TImage* sheet);

    int row() const { return row_; }
    int column() const { return column_; }
    // Moves the frame; out-of-range cells are brought back onto the sheet.
    void setCell(int row, int column);
    // What a press in the middle of the cell does; the frame goes there.
    void pick(int row, int column);

    TImage* sheet() const { return sheet_; }
    // The face number of a cell: 01-08, 09-16, 20-27.
    static int faceNumber(int row, int column);
    // Where the cell lies on the sheet, inside its white lines.
    static QRect cellRect(int row, int column);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void announceCell();

    TImage* sheet_;
    // The reset's face 20 is the one the sign shows first.
    int row_ = 2;
    int column_ = 0;
};
