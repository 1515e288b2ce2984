// The three colour buttons. A dialog that is cancelled, or cannot be shown, does not
// keep the old colour: it sets the colour the reset gives.
#include "ui/Unit1.h"

#include "sign/SignState.h"

void TForm1::SpeedButton2Click(QObject*)
{
    const sign::TColor color = ColorDialog1->Execute(platform_) ? ColorDialog1->Color : sign::ResetLineColor;
    Pancarte1->setFontColor(color);
    Pancarte2->setFontColor(color);
    Pancarte3->setFontColor(color);
}

void TForm1::SpeedButton3Click(QObject*)
{
    const sign::TColor color =
        ColorDialog1->Execute(platform_) ? ColorDialog1->Color : sign::ResetBackgroundColor;
    Shape1->setBrushColor(color);
    Shape1->setPenColor(color);
}

void TForm1::SpeedButton4Click(QObject*)
{
    // The board's ring keeps the colour of the last reset.
    Shape2->setBrushColor(ColorDialog1->Execute(platform_) ? ColorDialog1->Color : sign::ResetBoardColor);
}
