// The title bar: moving the frameless window, closing the program, and the links.
#include "ui/Unit1.h"

#include "ui/Platform.h"
#include "ui/Settings.h"

#include <QCoreApplication>

// Any button, and both presses of a double click, start the same move of the whole
// window; a double click never maximises it.
void TForm1::FormMouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    startWindowMove(Sender, X, Y);
}
void TForm1::Panel3MouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    startWindowMove(Sender, X, Y);
}
void TForm1::Label13MouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    startWindowMove(Sender, X, Y);
}
// Its hint says "Reduire-Agrandir", but it moves the window: screen readers call it
// "Déplacer la fenêtre".
void TForm1::BDE1MouseDown(QObject* Sender, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    startWindowMove(Sender, X, Y);
}

void TForm1::BB3Click(QObject*)
{
    // No question, nothing saved: the event loop ends and the program exits with 0.
    QCoreApplication::exit(0);
}

// BAD2 lies wholly under the close area, where no press reaches it; a screen reader's
// press minimises the window, as its glyph and hint say.
void TForm1::BAD2Click(QObject*) { showMinimized(); }

void TForm1::SpeedButton1Click(QObject*) { platform_.openTarget(HelpPage); }
void TForm1::SpeedButton13Click(QObject*) { platform_.openTarget(SiteAddress); }
void TForm1::BI0Click(QObject*) { platform_.openTarget(SiteAddressCapitalised); }
