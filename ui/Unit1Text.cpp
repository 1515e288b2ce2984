// The three edit boxes and the sign's lines.
#include "ui/Unit1.h"

namespace {

sign::SignState withLine(sign::SignState sign, std::size_t line, const QString& text)
{
    sign.LineTexts[line] = text.toStdU16String();
    return sign;
}

} // namespace

void TForm1::Edit1Change(QObject*) { showSign(withLine(sign_, 0, Edit1->text())); }
void TForm1::Edit2Change(QObject*) { showSign(withLine(sign_, 1, Edit2->text())); }
// Also while the third line is hidden: it shows the text again with three lines.
void TForm1::Edit3Change(QObject*) { showSign(withLine(sign_, 2, Edit3->text())); }

// Emptying a box is a change like any other: its line empties through OnChange.
void TForm1::Edit1DblClick(QObject*) { Edit1->Clear(); }
void TForm1::Edit2DblClick(QObject*) { Edit2->Clear(); }
void TForm1::Edit3DblClick(QObject*) { Edit3->Clear(); }
