// Start-up, the first activation and the run's end.
#include "WindowFixture.h"
#include "BoundedRun.h"

#include "app/Shell.h"
#include "sign/Errors.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cerrno>

TEST_F(WindowTest, FirstActivationResetsOnceAndSelectsTheFirstLine)
{
    createAndShow();
    // takeReads also empties the record, so the later call reports only what was read after this
    // point. The comparison with a one-element list shows that the reset loaded its face exactly
    // once.
    EXPECT_EQ(takeReads(), std::vector<std::string>{"Faces//20.bmp"});
    EXPECT_TRUE(form->Edit1->hasFocus());
    EXPECT_EQ(form->Edit1->selectedText(), form->Edit1->text());

    // The user changes the sign, then another window takes the focus and gives it back.
    platform.colorDialogAnswers.push_back(sign::fromRgb(255, 0, 0));
    // The red queued above answers this colour dialog. It serves as a marker: a second reset would
    // put the brush colour back.
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    // Waits for the real change of active window; otherwise the form might never lose its
    // activation and the return to it would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    other.hide();
    // Lets anything queued by the second activation run before the checks.
    QCoreApplication::processEvents();

    EXPECT_TRUE(takeReads().empty()) << "the reset ran again";
    EXPECT_EQ(form->Shape2->brushColor(), sign::fromRgb(255, 0, 0));
    EXPECT_TRUE(platform.errorBoxes.empty());
}

TEST_F(WindowTest, MissingResetFaceIsReportedOnceAndTheRestOfTheResetHolds)
{
    // Must come before the window is shown, since the first activation is what reads this face.
    removeFace(20);
    createAndShow();
    ASSERT_EQ(platform.errorBoxes.size(), 1u);
    EXPECT_EQ(platform.errorBoxes[0], sign::withFinalPeriod(sign::openError("Faces//20.bmp", ENOENT).message()));
    EXPECT_EQ(platform.errorBoxes[0].back(), '.');
    // Every step before the load was applied; the window's own picture stays.
    EXPECT_EQ(form->Visu->picture(), initialFace());
    EXPECT_EQ(form->Shape2->height(), 52);
    EXPECT_EQ(form->Shape1->geometry(), QRect(16, 101, 132, 69));
    EXPECT_FALSE(form->Edit3->isHidden());
    // Compares the painted panel with one composed from the initial face. An empty list means that
    // they match; the first mismatch is read only when the check fails, so front() is never called
    // on an empty list.
    const auto wrong = signMismatches(render(), composedPanel({initialFace()}), sign::clBlack);
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    // The window goes on: the first line still takes the typing.
    EXPECT_TRUE(form->Edit1->hasFocus());
    QTest::keyClicks(form->Edit1, QStringLiteral("Salut"));
    EXPECT_EQ(form->Pancarte1->caption(), QStringLiteral("Salut"));
    EXPECT_EQ(platform.errorBoxes.size(), 1u);
}

namespace {
QApplication& application() { return *static_cast<QApplication*>(QCoreApplication::instance()); }
} // namespace

// Each case throws while the window is being built, so runProgram gets no form and has to report
// the failure itself. The int is no std::exception and carries no text: its box is still shown,
// but empty, without an added period.
TEST_F(WindowTest, StartUpFailureShowsTheBoxAndEndsWithZero)
{
    struct Case {
        std::function<void()> fail;
        std::string box;
    } cases[] = {
        {[] { throw sign::EInvalidGraphic(sign::InvalidBitmapText); }, "Image de bitmap non valide."},
        // A failure of another kind shows its own text, with the box's period rule.
        {[] { throw std::runtime_error("not ours"); }, "not ours."},
        {[] { throw 42; }, ""},
    };
    for (const Case& c : cases) {
        FakePlatform fake;
        const int code = runProgram(application(), fake, [&](Platform&) -> std::unique_ptr<TForm1> {
            c.fail();
            return nullptr;
        });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(fake.errorBoxes, std::vector<std::string>{c.box});
    }
    // The dynamic_cast gives null for other kinds of window, so only a visible TForm1 fails here.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(dynamic_cast<TForm1*>(w) && w->isVisible());
}

TEST_F(WindowTest, CloseRequestAndCloseButtonEndTheRunWithZero)
{
    for (bool byButton : {false, true}) {
        FakePlatform fake;
        const BoundedRun run = runBounded(fake, [byButton](TForm1& shown) {
            if (byButton)
                QTest::mouseClick(shown.BB3, Qt::LeftButton);
            else
                shown.close();
        });
        EXPECT_EQ(run.code, 0);
        // Tells a run ended by the close from one stopped by the time limit.
        EXPECT_FALSE(run.timedOut) << (byButton ? "BB3" : "close request") << " did not end the run";
        EXPECT_TRUE(fake.errorBoxes.empty());
    }
}
