// Picking a face on the sheet.
#include "ui/Unit1.h"

#include "sign/FaceTable.h"

void TForm1::Image1MouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    // Any button, and both presses of a double click: each press picks, and reads its
    // face file afresh.
    const sign::FacePick pick = sign::hitTest(X, Y);
    if (!pick.layout)
        return;
    // The row's layout first, even when it is already in force; the load may then fail.
    showSign(sign::withLayout(sign_, *pick.layout));
    if (pick.faceNumber)
        loadFace(sign::faceFileName(*pick.faceNumber));
}
