// The three colour buttons through the colour dialog.
#include "WindowFixture.h"

#include "ui/QtPlatform.h"

#include <QApplication>
#include <QColorDialog>
#include <QTest>
#include <QTimer>

namespace {
constexpr sign::TColor Red = sign::fromRgb(255, 0, 0);
constexpr sign::TColor Green = sign::fromRgb(0, 160, 0);
}

TEST_F(WindowTest, EachColourButtonSetsItsColourOnOkAndTheResetValueOnCancel)
{
    struct Case {
        const char* name;
        TSpeedButton* TForm1::*button;
        std::function<SignLook(sign::TColor)> look; // the sign with this colour chosen
        sign::TColor writing;                         // for the writing button
    } cases[] = {
        {"writing", &TForm1::SpeedButton2, [](sign::TColor) { return SignLook{sampleFace(20)}; }, Green},
        {"background", &TForm1::SpeedButton3,
         [](sign::TColor c) { return SignLook{sampleFace(20), sign::clWhite, sign::clWhite, c, c}; }, sign::clBlack},
        {"board", &TForm1::SpeedButton4,
         [](sign::TColor c) { return SignLook{sampleFace(20), c, sign::clWhite}; }, sign::clBlack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        createAndShow();
        takeReads();
        platform.colorDialogAnswers = {Green, std::nullopt, Red, std::nullopt};
        TSpeedButton* button = (*form).*(c.button);

        QTest::mouseClick(button, Qt::LeftButton);
        auto wrong = signMismatches(render(), composedPanel(c.look(Green)), c.writing);
        EXPECT_TRUE(wrong.empty()) << wrong.front();
        if (c.writing == Green) {
            for (TLabel* line : {form->Pancarte1, form->Pancarte2, form->Pancarte3})
                EXPECT_EQ(line->fontColor(), Green);
        }

        // Cancel: the reset value, not the colour before; for every button that is the
        // sign as the reset leaves it.
        QTest::mouseClick(button, Qt::LeftButton);
        wrong = signMismatches(render(), composedPanel({sampleFace(20)}), sign::clBlack);
        EXPECT_TRUE(wrong.empty()) << wrong.front();
        EXPECT_EQ(form->Shape2->penColor(), sign::clWhite);
        EXPECT_EQ(form->Shape1->brushColor(), sign::clBtnFace);
        EXPECT_EQ(form->Shape1->penColor(), sign::clBtnFace);
        EXPECT_EQ(form->Shape2->brushColor(), sign::clWhite);
        for (TLabel* line : {form->Pancarte1, form->Pancarte2, form->Pancarte3})
            EXPECT_EQ(line->fontColor(), sign::clBlack);

        // The dialog opened on the last accepted colour each time.
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(platform.colorDialogRuns.size(), 4u);
        EXPECT_EQ(platform.colorDialogRuns[0].initial, sign::clBlack);
        EXPECT_EQ(platform.colorDialogRuns[1].initial, Green);
        EXPECT_EQ(platform.colorDialogRuns[2].initial, Green);
        EXPECT_EQ(platform.colorDialogRuns[3].initial, Red);
        EXPECT_TRUE(takeReads().empty()) << "closing the dialog ran the reset";
        platform.colorDialogRuns.clear();
        form.reset();
    }
}

TEST_F(WindowTest, OneDialogServesAllButtonsAndKeepsItsCustomColours)
{
    createAndShow();
    std::array<sign::TColor, 16> mine;
    mine.fill(sign::fromRgb(1, 2, 3));
    platform.customColorsOnOk = mine;
    platform.colorDialogAnswers = {Red, std::nullopt};
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton); // board red, custom colours kept
    mine.fill(sign::fromRgb(9, 9, 9));
    platform.customColorsOnOk = mine;
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton); // cancelled: nothing kept
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton); // no answer: cannot be shown
    ASSERT_EQ(platform.colorDialogRuns.size(), 3u);
    EXPECT_EQ(platform.colorDialogRuns[1].initial, Red);
    EXPECT_EQ(platform.colorDialogRuns[1].customColors[0], sign::fromRgb(1, 2, 3));
    EXPECT_EQ(platform.colorDialogRuns[2].initial, Red);
    EXPECT_EQ(platform.colorDialogRuns[2].customColors[15], sign::fromRgb(1, 2, 3));
    // The board keeps red; the dialog that could not be shown set the background's reset.
    EXPECT_EQ(form->Shape2->brushColor(), Red);
    EXPECT_EQ(form->Shape1->brushColor(), sign::clBtnFace);
    // The board's ring stays white: with face 20 it shows on the board's bottom row.
    const sign::Bitmap image = render();
    EXPECT_EQ(pixel(image, 8 + 70, 31 + 79), sign::rgb(255, 255, 255));
    EXPECT_EQ(pixel(image, 8 + 70, 31 + 78), sign::rgb(255, 0, 0));
}

namespace {

// Answers Qt's real colour dialog once it is up: accepts `colour`, or cancels.
void answerRealDialog(std::optional<QColor> colour, QColor* shownFirst)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, colour, shownFirst] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        *shownFirst = dialog->currentColor();
        if (colour) {
            dialog->setCurrentColor(*colour);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    poll->start(20);
}

} // namespace

TEST_F(WindowTest, QtsColourDialogChoosesTheBoardColour)
{
    QtPlatform real;
    form = std::make_unique<TForm1>(real);
    showWindow();
    QColor shown;
    answerRealDialog(QColor(10, 20, 30), &shown);
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(shown, QColor(0, 0, 0));
    EXPECT_EQ(form->Shape2->brushColor(), sign::fromRgb(10, 20, 30));
    EXPECT_EQ(form->ColorDialog1->Color, sign::fromRgb(10, 20, 30));

    answerRealDialog(std::nullopt, &shown);
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(shown, QColor(10, 20, 30));
    EXPECT_EQ(form->Shape1->brushColor(), sign::clBtnFace);
    EXPECT_EQ(form->Shape2->brushColor(), sign::fromRgb(10, 20, 30));
}
