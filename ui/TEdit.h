#pragma once
#include "sign/Color.h"
#include "sign/SignOrder.h"
#include "ui/TControl.h"

#include <QLineEdit>

// A single-line edit box of at most 23 UTF-16 code units: typing into a full box adds
// nothing and a paste is cut at the limit, never inside a character (an emoji, a letter
// with its accent). OnChange follows every change of the text, typed or set; OnDblClick
// a double click of the left button.
class TEdit : public QLineEdit {
public:
    static constexpr int DefaultMaxLength = sign::LineMaxLength;

    explicit TEdit(QWidget* parent);

    void setColor(sign::TColor color);
    // Clear, as the class library's: empties the box, which counts as a change.
    void Clear() { clear(); }

    TNotifyEvent OnChange;
    TNotifyEvent OnDblClick;

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Qt's menu of the box (undo, cut, copy, paste...), in French.
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QString shown_;  // the text as it was before a change, for the limit to see the change
};
