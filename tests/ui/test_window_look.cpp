// What the window shows: its frame, the stored layout's colours and the sign after the
// first activation, checked on the image that a save renders.
#include "WindowFixture.h"

#include "sign/ImageWriters.h"
#include "sign/TransparentDraw.h"
#include "ui/TRadioGroup.h"

#include <QFile>
#include <QRadioButton>
#include <QTest>

namespace {
constexpr sign::Pixel TitleBar = sign::rgb(82, 104, 118);
constexpr sign::Pixel Face = sign::rgb(240, 240, 240);
constexpr sign::Pixel White = sign::rgb(255, 255, 255);
constexpr sign::Pixel Shadow = sign::rgb(160, 160, 160);
constexpr sign::Pixel CloseArea = sign::rgb(255, 128, 128);
constexpr sign::Pixel Navy = sign::rgb(0, 0, 128);
} // namespace

TEST_F(WindowTest, IsAFramelessWindowAtTheTopLeftCorner)
{
    createAndShow();
    EXPECT_EQ(form->size(), QSize(705, 505));
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vesk-Pancartes-Mivalys @Septembre 2010-12"));
    EXPECT_FALSE(form->windowIcon().isNull());
    const sign::Bitmap image = render();
    EXPECT_EQ(image.width, 705);
    EXPECT_EQ(image.height, 505);
}

TEST_F(WindowTest, TitleBarPanelsAndStatusLabelHaveTheirColours)
{
    createAndShow();
    const sign::Bitmap image = render();
    // Title bar, right of the banner and left of the move button; and beyond PanQ.
    EXPECT_EQ(pixel(image, 400, 3), TitleBar);
    EXPECT_EQ(pixel(image, 400, 24), TitleBar);
    EXPECT_EQ(pixel(image, 700, 12), TitleBar);
    // Bare window surface between the regions.
    EXPECT_EQ(pixel(image, 4, 300), TitleBar);
    EXPECT_EQ(pixel(image, 176, 100), TitleBar);
    EXPECT_EQ(pixel(image, 350, 100), TitleBar);
    // Panel2's raised one-pixel bevel: light top and left, dark bottom and right.
    EXPECT_EQ(pixel(image, 8, 31), White);
    EXPECT_EQ(pixel(image, 8, 200), White);
    EXPECT_EQ(pixel(image, 100, 31), White);
    EXPECT_EQ(pixel(image, 173, 200), Shadow);
    EXPECT_EQ(pixel(image, 100, 248), Shadow);
    EXPECT_EQ(pixel(image, 9, 200), Face);
    // Panel1 the same way.
    EXPECT_EQ(pixel(image, 360, 32), White);
    EXPECT_EQ(pixel(image, 696, 100), Shadow);
    // Shape3: a flat grey box; the status label's navy writing lies on it, centred in
    // its 133 pixels.
    EXPECT_EQ(pixel(image, 180, 31), Face);
    EXPECT_EQ(pixel(image, 345, 247), Face);
    int first = -1, last = -1;
    for (int x = 180; x < 346; ++x)
        for (int y = 31; y < 248; ++y)
            if (pixel(image, x, y) == Navy) {
                EXPECT_TRUE(x >= 188 && x < 321 && y >= 47 && y < 60) << x << "," << y;
                if (first < 0)
                    first = x;
                last = x;
            }
    ASSERT_GE(first, 0) << "status label not drawn";
    EXPECT_NEAR((first + last) / 2.0, 188 + 66, 2.0);
}

TEST_F(WindowTest, CloseAreaCoversTheHiddenButtonAndShowsAWhiteCross)
{
    createAndShow();
    const sign::Bitmap image = render();
    // PanQ (x 650-696) lies over BAD2: none of BAD2's colours, none of BB3's red field.
    for (int y = 0; y < 25; ++y)
        for (int x = 650; x < 697; ++x) {
            const sign::Pixel p = pixel(image, x, y);
            EXPECT_NE(p, sign::rgb(40, 40, 40)) << x << "," << y;
            EXPECT_NE(p, sign::rgb(153, 217, 234)) << x << "," << y;
            EXPECT_NE(p, sign::rgb(199, 80, 80)) << x << "," << y;
            // The cross: the glyph's x 19-26, y 7-13, placed one pixel into the button
            // and centred in height.
            const bool inCross = x >= 670 && x <= 677 && y >= 10 && y <= 16;
            if (!inCross) {
                EXPECT_EQ(p, CloseArea) << x << "," << y;
            }
        }
    EXPECT_TRUE(contains(image, 670, 10, 8, 7, White));
    // What a press or a hint there reaches.
    EXPECT_EQ(form->childAt(672, 12), form->BB3);
    EXPECT_EQ(form->childAt(695, 12), form->PanQ);
    EXPECT_EQ(form->childAt(652, 2), form->BB3);
    EXPECT_EQ(form->childAt(250, 50), form->Label1);
}

TEST_F(WindowTest, BeforeActivationTheStoredSignShows)
{
    createWindow();
    EXPECT_TRUE(form->Edit3->isHidden());
    EXPECT_FALSE(form->Pancarte3->isHidden());
    for (TLabel* line : {form->Pancarte1, form->Pancarte2, form->Pancarte3})
        EXPECT_EQ(line->caption(), QStringLiteral("---"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Ecrivez ICI, la ligne 1"));
    EXPECT_EQ(form->Visu->picture(), initialFace());
    EXPECT_EQ(form->Shape1->geometry(), QRect(16, 28, 132, 90));
    EXPECT_TRUE(takeReads().empty()) << "constructing the window ran a handler";
}

TEST_F(WindowTest, AfterActivationTheSignIsReset)
{
    createAndShow();
    EXPECT_FALSE(form->Edit3->isHidden());
    EXPECT_FALSE(form->Pancarte3->isHidden());
    EXPECT_EQ(form->Shape2->geometry(), QRect(16, 28, 132, 52));
    EXPECT_EQ(form->Shape1->geometry(), QRect(16, 101, 132, 69));
    // The lines keep their stored texts; the colours, the layout and the face are reset.
    EXPECT_EQ(form->Pancarte3->caption(), QStringLiteral("---"));
    EXPECT_EQ(form->Visu->picture(), sampleFace(20));
    const sign::Bitmap image = render();
    const auto wrong = signMismatches(image, composedPanel({sampleFace(20)}), sign::clBlack);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    // The face's own background colour never reaches the screen.
    EXPECT_FALSE(contains(image, 24, 59, 132, 122, sign::transparentColor(sampleFace(20))));
}

TEST_F(WindowTest, AFaceLargerThanTheSignIsCentredAndCut)
{
    createAndShow();
    sign::Bitmap big(156, 179, sign::rgb(10, 200, 10));
    big.at(0, 178) = sign::rgb(1, 2, 3); // the transparent colour, bottom-left
    big.at(12, 28) = sign::rgb(250, 0, 0); // lands on the sign area's top-left pixel
    const std::vector<std::uint8_t> file = sign::encode(sign::ExportFormat::Bmp, big);
    QFile face(QStringLiteral("Faces/22.bmp"));
    ASSERT_TRUE(face.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(face.write(reinterpret_cast<const char*>(file.data()), qint64(file.size())), qint64(file.size()));
    face.close();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(215, 200));
    ASSERT_TRUE(platform.errorBoxes.empty());
    const sign::Bitmap image = render();
    EXPECT_EQ(pixel(image, 24, 59), sign::rgb(250, 0, 0));
    EXPECT_EQ(pixel(image, 25, 60), sign::rgb(10, 200, 10));
    const auto wrong = signMismatches(image, composedPanel({big}), sign::clBlack);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

TEST_F(WindowTest, FormatChoiceIsLaidOutColumnByColumn)
{
    createAndShow();
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    const QPoint expected[4] = {{8, 14}, {8, 30}, {96, 14}, {96, 30}};
    const char* names[4] = {"Gif", "Png", "Jpg", "Bmp"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->RadioGroup1->button(i)->geometry(), QRect(expected[i], QSize(88, 16))) << names[i];
        EXPECT_EQ(form->RadioGroup1->button(i)->text(), QString::fromLatin1(names[i]));
    }
}
