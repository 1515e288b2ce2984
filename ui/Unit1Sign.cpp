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
    // The three-line layout, the third line and its edit box shown; nothing in the reset
    // can fail before the face is loaded, so the order of these steps shows nowhere.
    applyLayout(sign::ThreeLineLayout);
    Shape2->setBrushColor(sign::ResetBoardColor);
    Shape2->setPenColor(sign::ResetBoardColor);
    Shape1->setBrushColor(sign::ResetBackgroundColor);
    Shape1->setPenColor(sign::ResetBackgroundColor);
    Pancarte1->setFontColor(sign::ResetLineColor);
    Pancarte2->setFontColor(sign::ResetLineColor);
    Pancarte3->setFontColor(sign::ResetLineColor);
    loadFace(sign::ResetFaceFile);
}

void TForm1::FormActivate(QObject* Sender)
{
    Pancarte3->setVisible(true);
    Edit3->setVisible(true);
    BRazClick(Sender);
}
