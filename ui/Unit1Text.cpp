// The three edit boxes and the sign's lines.
#include "ui/Unit1.h"

void TForm1::Edit1Change(QObject*) { Pancarte1->setCaption(Edit1->text()); }
void TForm1::Edit2Change(QObject*) { Pancarte2->setCaption(Edit2->text()); }
// Also while the third line is hidden: it shows the text again with three lines.
void TForm1::Edit3Change(QObject*) { Pancarte3->setCaption(Edit3->text()); }

// Emptying a box is a change like any other: its line empties through OnChange.
void TForm1::Edit1DblClick(QObject*) { Edit1->Clear(); }
void TForm1::Edit2DblClick(QObject*) { Edit2->Clear(); }
void TForm1::Edit3DblClick(QObject*) { Edit3->Clear(); }
