// The title bar and the window's bare surface: moves, the close button and the links.
#include "WindowFixture.h"

#include <QTest>

namespace {

// One row of a click table: `where` names the row in failure messages, and `at` is counted from
// the top-left corner of the widget that `widget` picks out of the form.
struct Press {
    const char* where;
    std::function<QWidget*(TForm1&)> widget;
    QPoint at;
};

} // namespace

TEST_F(WindowTest, PressesOnTheBarTheBannerTheMoveButtonOrTheBareSurfaceMoveTheWindow)
{
    createAndShow();
    const Press moves[] = {
        {"title bar", [](TForm1& f) { return f.Panel3; }, {400, 12}},
        {"title bar right of the close area", [](TForm1& f) { return f.Panel3; }, {700, 12}},
        {"banner", [](TForm1& f) { return f.Label13; }, {20, 5}},
        {"move button", [](TForm1& f) { return f.BDE1; }, {22, 12}},
        {"bare window", [](TForm1& f) { return &f; }, {4, 300}},
        {"bare window between panels", [](TForm1& f) { return &f; }, {352, 100}},
    };
    for (const Press& p : moves)
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            // The counter is read anew before each click, so the check is on the difference: a
            // click is a press and a release, and the two together must ask for exactly one move.
            const int before = platform.windowMoveRequests;
            QTest::mouseClick(p.widget(*form), button, {}, p.at);
            EXPECT_EQ(platform.windowMoveRequests, before + 1) << p.where << " button " << button;
        }
    // A double click: each press moves, and the window is never maximised.
    const int before = platform.windowMoveRequests;
    doubleClick(form->Panel3, QPoint(400, 12));
    EXPECT_EQ(platform.windowMoveRequests, before + 2);
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->size(), QSize(705, 505));
    // The move button and the banner lie among these rows, so this also shows that no press of the
    // table opened a link.
    EXPECT_TRUE(platform.openedTargets.empty());
}

TEST_F(WindowTest, PressesOnControlsWithoutAMouseHandlerGoNowhere)
{
    createAndShow();
    const Press stays[] = {
        {"close area right of the close button", [](TForm1& f) { return f.PanQ; }, {46, 12}},
        {"web button", [](TForm1& f) { return f.BI0; }, {22, 12}},
        {"preview box", [](TForm1& f) { return f.Shape3; }, {80, 150}},
        {"status label", [](TForm1& f) { return f.Label1; }, {60, 6}},
        {"hint label", [](TForm1& f) { return f.Label2; }, {60, 6}},
        {"hint label 3", [](TForm1& f) { return f.Label3; }, {60, 6}},
        {"sign panel", [](TForm1& f) { return f.Panel2; }, {5, 5}},
        {"command panel", [](TForm1& f) { return f.Panel1; }, {300, 5}},
        {"face", [](TForm1& f) { return f.Visu; }, {60, 60}},
        {"board", [](TForm1& f) { return f.Shape2; }, {60, 10}},
        {"a line", [](TForm1& f) { return f.Pancarte2; }, {60, 6}},
        {"format choice", [](TForm1& f) { return f.RadioGroup1; }, {150, 40}},
    };
    // The left button is left out because it has work of its own on some rows: on BI0 it opens a
    // link, as the next test shows. The count is compared with 0 and not with a value read before,
    // so once a row asks for a move the later rows fail too; the first name reported is the one to
    // look at.
    for (const Press& p : stays) {
        QTest::mouseClick(p.widget(*form), Qt::RightButton, {}, p.at);
        QTest::mouseClick(p.widget(*form), Qt::MiddleButton, {}, p.at);
        EXPECT_EQ(platform.windowMoveRequests, 0) << p.where;
    }
    // The close button with a button that does not click it.
    QTest::mouseClick(form->BB3, Qt::RightButton);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(platform.windowMoveRequests, 0);
    EXPECT_TRUE(platform.openedTargets.empty());
    EXPECT_TRUE(platform.errorBoxes.empty());
}

TEST_F(WindowTest, LinkButtonsHandTheirTargetsToTheDesktop)
{
    createAndShow();
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton13, Qt::LeftButton);
    QTest::mouseClick(form->BI0, Qt::LeftButton);
    // A left press on the web button released outside it does nothing.
    QTest::mousePress(form->BI0, Qt::LeftButton, {}, QPoint(22, 12));
    QTest::mouseRelease(form->BI0, Qt::LeftButton, {}, QPoint(80, 12));
    // The whole list is compared, so order and number count: a fourth entry would mean that the
    // release outside BI0 was taken for a click. The last two targets differ only in the case of
    // their letters, which tells SpeedButton13's from BI0's.
    EXPECT_EQ(platform.openedTargets, (std::vector<std::string>{"VeskMivalys.html", "http://www.vesk-mivalys.fr/",
                                                                "http://www.Vesk-Mivalys.fr/"}));
    EXPECT_EQ(platform.windowMoveRequests, 0);
}

TEST_F(WindowTest, WithoutTheWindowSystemsMoveTheWindowFollowsThePointer)
{
    platform.offersSystemMove = false;
    createAndShow();
    QTest::mousePress(form->Panel3, Qt::LeftButton, {}, QPoint(300, 12));
    // The move is still asked for once, though the platform does not offer it; only then does the
    // window follow the pointer by itself.
    EXPECT_EQ(platform.windowMoveRequests, 1);
    // The pressed point stays under the pointer: pressed at (300, 12) and now at (340, 42), the
    // window goes from (0, 0) to (40, 30).
    QTest::mouseMove(form.get(), QPoint(340, 42));
    EXPECT_EQ(form->pos(), QPoint(40, 30));
    // The window moved under the pointer: the next point is relative to its new place.
    QTest::mouseMove(form.get(), QPoint(310, 22));
    // With the window at (40, 30), its point (310, 22) is (350, 52) on the screen; less the
    // pressed point (300, 12) that gives (50, 40).
    EXPECT_EQ(form->pos(), QPoint(50, 40));
    QTest::mouseRelease(form.get(), Qt::LeftButton, {}, QPoint(310, 22));
    // The release must end the drag: a grab left behind would keep sending mouse events to its
    // widget.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(form->pos(), QPoint(50, 40));
}
