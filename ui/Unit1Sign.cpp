// The sign: how a new state shows, the reset and the first activation.
#include "ui/Unit1.h"

#include "sign/BmpReader.h"

#include <QString>

#include <utility>

void TForm1::showSign(sign::SignState next)
{
    // The sign's controls hold what the panel draws. A text or face is handed on only
    // when it differs from what its control holds: a line announces its text to screen
    // readers, and a face is copied only when new.
    Shape2->setHeight(next.BoardHeight);
    Shape2->setBrushColor(next.BoardColor);
    Shape2->setPenColor(next.BoardPenColor);
    Shape1->setTop(next.BackgroundTop);
    Shape1->setHeight(next.BackgroundHeight);
    Shape1->setBrushColor(next.BackgroundColor);
    Shape1->setPenColor(next.BackgroundPenColor);
    if (!(Visu->picture() == next.FacePicture))
        Visu->setPicture(next.FacePicture);
    TLabel* const lines[] = {Pancarte1, Pancarte2, Pancarte3};
    for (std::size_t i = 0; i < 3; ++i) {
        const QString text = QString::fromStdU16String(next.LineTexts[i]);
        if (lines[i]->caption() != text)
            lines[i]->setCaption(text);
        lines[i]->setFontColor(next.LineColors[i]);
    }
    Pancarte3->setVisible(next.ThirdLineShown);
    Edit3->setVisible(next.ThirdEditShown);
    sign_ = std::move(next);
    Panel2->showSign(sign_);
}

void TForm1::loadFace(const std::string& fileName)
{
    sign::SignState next = sign_;
    next.FacePicture = sign::readFaceFile(fileName);
    showSign(std::move(next));
}

void TForm1::BRazClick(QObject*)
{
    clearSaveFailure();
    // The layout and colours first, even when the face then fails to load.
    showSign(sign::withResetLook(sign_));
    loadFace(sign::ResetFaceFile);
}

void TForm1::FormActivate(QObject* Sender)
{
    sign::SignState next = sign_;
    next.ThirdLineShown = next.ThirdEditShown = true;
    showSign(std::move(next));
    BRazClick(Sender);
}
