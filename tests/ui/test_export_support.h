#pragma once
// What the save tests share: clicking the format and the save button as the user does,
// reading the written files back with Qt's own image readers (independent of ours),
// and finding the preview images on the window.
#include "WindowFixture.h"

#include "sign/Snapshot.h"
#include "tests/support/SnapshotRule.h"
#include "ui/BitmapConvert.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace export_test {

inline const char* const SavedText = " L'immage a été Enregistrée sous 'Image01'";
inline const QRect PreviewRect(196, 56, 132, 122);

inline const char* const FileNames[] = {"Image01.gif", "Image01.png", "Image01.jpg", "Image01.bmp"};

// A click on the radio button's indicator, where a user clicks.
inline void chooseFormat(TForm1& form, int itemIndex)
{
    QRadioButton* button = form.RadioGroup1->button(itemIndex);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(7, button->height() / 2));
}

inline void clickSave(TForm1& form)
{
    QTest::mouseClick(form.SavVisu, Qt::LeftButton);
}

inline sign::Bitmap decodeFile(const QString& name)
{
    const QImage image(name);
    return toBitmap(image);
}

// A regular file's bytes; nothing for anything else (a FIFO would block the read).
inline QByteArray fileBytes(const QString& name)
{
    if (!QFileInfo(name).isFile())
        return {};
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Everything in the working folder but the faces, hidden files included (a temporary
// file left by a save would show here).
inline QStringList folderEntries()
{
    QStringList entries = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                    QDir::Name);
    entries.removeAll(QStringLiteral("Faces"));
    return entries;
}

inline sign::Bitmap region(const sign::Bitmap& image, const QRect& r)
{
    sign::Bitmap out(r.width(), r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x)
            out.at(x, y) = image.at(r.x() + x, r.y() + y) | 0xFF000000u;
    return out;
}

inline std::size_t distinctColours(const sign::Bitmap& picture)
{
    return std::set<sign::Pixel>(picture.pixels.begin(), picture.pixels.end()).size();
}

inline double psnr(const sign::Bitmap& a, const sign::Bitmap& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const double d = double((a.pixels[i] >> shift) & 0xFF) - double((b.pixels[i] >> shift) & 0xFF);
            sum += d * d;
        }
    const double mse = sum / double(a.pixels.size() * 3);
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The images made by saves that are still on the window, bottom to top.
inline std::vector<TImage*> previewsOn(TForm1& form)
{
    std::vector<TImage*> out;
    for (QObject* child : form.children()) {
        auto* image = dynamic_cast<TImage*>(child);
        if (image && image->geometry() == PreviewRect)
            out.push_back(image);
    }
    return out;
}

// The sign as the reset leaves it (the face is checked by the caller).
inline void expectResetSign(TForm1& form)
{
    EXPECT_EQ(form.Shape2->height(), 52);
    EXPECT_EQ(form.Shape1->y(), 101);
    EXPECT_EQ(form.Shape1->height(), 69);
    EXPECT_EQ(form.Shape2->brushColor(), sign::clWhite);
    EXPECT_EQ(form.Shape2->penColor(), sign::clWhite);
    EXPECT_EQ(form.Shape1->brushColor(), sign::clBtnFace);
    EXPECT_EQ(form.Shape1->penColor(), sign::clBtnFace);
    for (TLabel* line : {form.Pancarte1, form.Pancarte2, form.Pancarte3})
        EXPECT_EQ(line->fontColor(), sign::clBlack);
    EXPECT_FALSE(form.Pancarte3->isHidden());
    EXPECT_FALSE(form.Edit3->isHidden());
}

} // namespace export_test
