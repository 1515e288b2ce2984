// The sign: how a new state shows, the reset and the first activation.
#include "ui/Unit1.h"

#include "sign/BmpReader.h"

#include <QString>

#include <utility>

void TForm1::showSign(sign::SignState next)
{
    // The state first: a line that announces its new text to screen readers is read
    // back from it at once.
    sign_ = std::move(next);
    Panel2->showSign(sign_);
    // The sign's parts follow it. A text or face is handed on only when it differs from
    // what its part holds: a line announces every new text, and a face is copied only
    // when new.
    Shape2->setHeight(sign_.BoardHeight);
    Shape2->setBrushColor(sign_.BoardColor);
    Shape2->setPenColor(sign_.BoardPenColor);
    Shape1->setTop(sign_.BackgroundTop);
    Shape1->setHeight(sign_.BackgroundHeight);
    Shape1->setBrushColor(sign_.BackgroundColor);
    Shape1->setPenColor(sign_.BackgroundPenColor);
    if (!(Visu->picture() == sign_.FacePicture))
        Visu->setPicture(sign_.FacePicture);
    TLabel* const lines[] = {Pancarte1, Pancarte2, Pancarte3};
    for (std::size_t i = 0; i < 3; ++i) {
        const QString text = QString::fromStdU16String(sign_.LineTexts[i]);
        if (lines[i]->caption() != text)
            lines[i]->setCaption(text);
        lines[i]->setFontColor(sign_.LineColors[i]);
    }
    Pancarte3->setVisible(sign_.ThirdLineShown);
    Edit3->setVisible(sign_.ThirdEditShown);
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
