// The three colour buttons. A dialog that is cancelled, or cannot be shown, does not
// keep the old colour: it sets the colour the reset gives.
#include "ui/Unit1.h"

void TForm1::SpeedButton2Click(QObject*)
{
    const sign::TColor color = ColorDialog1->Execute(platform_) ? ColorDialog1->Color : sign::ResetLineColor;
    showSign(sign::withWritingColour(sign_, color));
}

void TForm1::SpeedButton3Click(QObject*)
{
    const sign::TColor color =
        ColorDialog1->Execute(platform_) ? ColorDialog1->Color : sign::ResetBackgroundColor;
    showSign(sign::withBackgroundColour(sign_, color));
}

void TForm1::SpeedButton4Click(QObject*)
{
    const sign::TColor color = ColorDialog1->Execute(platform_) ? ColorDialog1->Color : sign::ResetBoardColor;
    showSign(sign::withBoardColour(sign_, color));
}
