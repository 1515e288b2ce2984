#pragma once
#include "sign/Bitmap.h"
#include "sign/Color.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/FileOpens.h"
#include "ui/FaceSheetKeys.h"
#include "ui/Unit1.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A fresh window in a temporary working folder that holds a copy of the sample faces;
// every face file the window opens is recorded.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window (no handler runs), then shows it and waits for its first
    // activation to be handled.
    void createWindow();
    void showWindow();
    void createAndShow()
    {
        createWindow();
        showWindow();
    }

    // The face files opened since the last call, named as the window names them
    // ("Faces//22.bmp"). A face file that is not there is not opened.
    std::vector<std::string> takeReads();
    void removeFace(int number);

    // The window rendered as a save renders it, and one of its pixels.
    sign::Bitmap render() { return form->GetFormImage(); }
    static sign::Pixel pixel(const sign::Bitmap& image, int x, int y) { return image.at(x, y) | 0xFF000000u; }
    // Whether any pixel of the rectangle has this colour.
    static bool contains(const sign::Bitmap& image, int left, int top, int width, int height, sign::Pixel colour);

    QTemporaryDir folder;
    QString previousFolder;
    FakePlatform platform;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<FileOpens> faceOpens;
};

// The sign panel (166 × 218) as the drawing rules compose it from its shapes and face,
// without the writing of the lines.
struct SignLook {
    sign::Bitmap face;
    sign::TColor board = sign::clWhite;
    sign::TColor boardPen = sign::clWhite;
    sign::TColor background = sign::clBtnFace;
    sign::TColor backgroundPen = sign::clBtnFace;
    bool threeLines = true;
};
sign::Bitmap composedPanel(const SignLook& look);

// Compares the sign area of a window image (Visu's rectangle, window (24, 59), 132 × 122)
// with the composed panel: every pixel must match, except that the lines' rectangles may
// also hold the writing colour. Returns the mismatches, described.
std::vector<std::string> signMismatches(const sign::Bitmap& window, const sign::Bitmap& panel,
                                        sign::TColor writing);

// The face sheet's keyboard road, laid over the sheet.
FaceSheetKeys* faceSheetKeys(TForm1& form);

// The sign's first line as the window shows it (panel (20, 29), 125 × 13), opaque.
sign::Bitmap firstLine(TForm1& form);
// The columns of a line that hold black writing, left to right.
std::vector<int> inkColumns(const sign::Bitmap& line);
// A face file of the committed sample set, read as the program reads it.
sign::Bitmap sampleFace(int number);
// The picture the window is built with.
sign::Bitmap initialFace();
// QTest::mousePress / release at a control's point, as the sequence of a double click.
void doubleClick(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton);
