// The sign's reset and the first activation.
#include "ui/Unit1.h"

#include "sign/SignState.h"

void TForm1::applyLayout(const sign::SignLayout& layout)
{
    Pancarte3->setVisible(layout.ThirdLineShown);
    Edit3->setVisible(layout.ThirdLineShown);
    Shape2->setHeight(layout.BoardHeight);
    Shape1->setTop(layout.BackgroundTop);
    Shape1->setHeight(layout.BackgroundHeight);
}

void TForm1::loadFace(const std::string& fileName)
{
    // Read whole before it replaces anything: a failed read leaves the old face.
    Visu->setPicture(readFace_(fileName));
}

void TForm1::BRazClick(QObject*)
{
    clearSaveFailure();
    Shape2->setHeight(sign::ThreeLineLayout.BoardHeight);
    Shape1->setTop(sign::ThreeLineLayout.BackgroundTop);
    Shape1->setHeight(sign::ThreeLineLayout.BackgroundHeight);
    Shape2->setBrushColor(sign::ResetBoardColor);
    Shape2->setPenColor(sign::ResetBoardColor);
    Shape1->setBrushColor(sign::ResetBackgroundColor);
    Shape1->setPenColor(sign::ResetBackgroundColor);
    Pancarte1->setFontColor(sign::ResetLineColor);
    Pancarte2->setFontColor(sign::ResetLineColor);
    Pancarte3->setFontColor(sign::ResetLineColor);
    Edit3->setVisible(true);
    Pancarte3->setVisible(true);
    loadFace(sign::ResetFaceFile);
}

void TForm1::FormActivate(QObject* Sender)
{
    Pancarte3->setVisible(true);
    Edit3->setVisible(true);
    BRazClick(Sender);
}
