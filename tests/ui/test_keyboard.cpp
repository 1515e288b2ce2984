// The window from the keyboard alone: the shortcuts, the tab order, the face sheet's
// frame with its arrows and Enter, the buttons' own keys and the keyboard move.
#include "WindowFixture.h"
#include "BoundedRun.h"

#include "app/Shell.h"
#include "sign/Errors.h"
#include "sign/FaceTable.h"
#include "ui/FaceSheetKeys.h"
#include "ui/Settings.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <cerrno>

namespace {

// Differs from the white, black and button-face colours of the reset sign, so a colour that was
// applied shows.
constexpr sign::TColor Red = sign::fromRgb(255, 0, 0);

// A key as the user presses it: to whatever has the focus.
void press(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Looked up anew for each key, so a run of presses follows the focus as it moves. With no
    // focused widget the key goes to the window itself.
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : &form, key, modifiers);
}

void focusSheet(TForm1& form)
{
    faceSheetKeys(form)->setFocus(Qt::TabFocusReason);
    // A failure here leaves this helper alone; the calling test goes on.
    ASSERT_TRUE(faceSheetKeys(form)->hasFocus());
}

// Turns the focus into a name, so that a whole tab path can be compared as one list and a failure
// prints where the focus went.
QString focusName(TForm1& form)
{
    const QWidget* w = QApplication::focusWidget();
    const std::pair<const QWidget*, const char*> names[] = {
        {form.Edit1, "Edit1"},       {form.Edit2, "Edit2"},       {form.Edit3, "Edit3"},
        {faceSheetKeys(form), "sheet"}, {form.SpeedButton2, "SpeedButton2"}, {form.SpeedButton4, "SpeedButton4"},
        {form.SpeedButton3, "SpeedButton3"}, {form.SavVisu, "SavVisu"}, {form.BRaz, "BRaz"},
        {form.SpeedButton1, "SpeedButton1"}, {form.SpeedButton13, "SpeedButton13"}, {form.BI0, "BI0"},
        {form.BDE1, "BDE1"},         {form.BB3, "BB3"},
    };
    for (const auto& [widget, name] : names)
        if (w == widget)
            return QString::fromLatin1(name);
    // The format buttons are told apart by their text, as in "format Png", which also shows at
    // which item the group was entered.
    for (int i = 0; i < 4; ++i)
        if (w == form.RadioGroup1->button(i))
            return QStringLiteral("format ") + form.RadioGroup1->button(i)->text();
    return w ? QStringLiteral("other") : QStringLiteral("none");
}

} // namespace

TEST_F(WindowTest, EachShortcutRunsItsButtonsHandlerWhereverTheFocusIs)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
        // Gets the reads as an argument because the loop has to empty the list before the key and
        // collect it after.
        std::function<void(TForm1&, FakePlatform&, const std::vector<std::string>& reads)> check;
    } cases[] = {
        {Qt::Key_E, Qt::ControlModifier, "writing colour",
         [](TForm1& f, FakePlatform& p, const std::vector<std::string>&) {
             EXPECT_EQ(p.colorDialogRuns.size(), 1u);
             for (TLabel* line : {f.Pancarte1, f.Pancarte2, f.Pancarte3})
                 EXPECT_EQ(line->fontColor(), Red);
         }},
        {Qt::Key_F, Qt::ControlModifier, "background colour",
         [](TForm1& f, FakePlatform& p, const std::vector<std::string>&) {
             EXPECT_EQ(p.colorDialogRuns.size(), 1u);
             EXPECT_EQ(f.Shape1->brushColor(), Red);
             EXPECT_EQ(f.Shape1->penColor(), Red);
             // The other shape must keep its colour, or two swapped colour shortcuts could pass.
             EXPECT_EQ(f.Shape2->brushColor(), sign::clWhite);
         }},
        {Qt::Key_P, Qt::ControlModifier, "board colour",
         [](TForm1& f, FakePlatform& p, const std::vector<std::string>&) {
             EXPECT_EQ(p.colorDialogRuns.size(), 1u);
             EXPECT_EQ(f.Shape2->brushColor(), Red);
             EXPECT_EQ(f.Shape1->brushColor(), sign::clBtnFace);
         }},
        {Qt::Key_R, Qt::ControlModifier, "reset",
         [](TForm1& f, FakePlatform&, const std::vector<std::string>& reads) {
             // The reset loads face 20 again and brings back the three lines that the press on a
             // two-line face had taken away.
             EXPECT_EQ(reads, std::vector<std::string>{"Faces//20.bmp"});
             EXPECT_FALSE(f.Edit3->isHidden());
             EXPECT_EQ(f.Shape2->height(), 52);
         }},
        {Qt::Key_S, Qt::ControlModifier, "save",
         [](TForm1& f, FakePlatform& p, const std::vector<std::string>&) {
             EXPECT_EQ(p.informationBoxes, std::vector<std::string>{" L'immage a été Enregistrée sous 'Image01'"});
             // No format is chosen in this test, so the file is the Gif that the window starts
             // with.
             EXPECT_TRUE(QFile::exists(QStringLiteral("Image01.gif")));
             EXPECT_EQ(f.Label1->caption(), QString::fromUtf8("Prêt !"));
         }},
        {Qt::Key_F1, Qt::NoModifier, "help",
         [](TForm1&, FakePlatform& p, const std::vector<std::string>&) {
             EXPECT_EQ(p.openedTargets, std::vector<std::string>{HelpPage});
         }},
        {Qt::Key_I, Qt::ControlModifier, "site",
         [](TForm1&, FakePlatform& p, const std::vector<std::string>&) {
             EXPECT_EQ(p.openedTargets, std::vector<std::string>{SiteAddress});
         }},
    };
    // Edit1 (where the caret starts), the sheet, a button, the format choice.
    const std::function<void(TForm1&)> focusOn[] = {
        [](TForm1&) {},
        [](TForm1& f) { focusSheet(f); },
        [](TForm1& f) { f.BRaz->setFocus(Qt::TabFocusReason); },
        [](TForm1& f) { f.RadioGroup1->button(0)->setFocus(Qt::TabFocusReason); },
    };
    // Seven shortcuts from four places make 28 runs, each with a window of its own so that no
    // colour, layout or focus carries over.
    for (const Case& c : cases)
        for (std::size_t where = 0; where < std::size(focusOn); ++where) {
            SCOPED_TRACE(testing::Message() << c.name << ", focus " << where);
            // Clears the recorded dialogs, boxes and targets, since the checks count from zero.
            // This happens while no window exists, as the previous one is destroyed at the end of
            // its pass.
            platform = FakePlatform{};
            // One answer is enough: a colour shortcut must open the dialog exactly once.
            platform.colorDialogAnswers = {Red};
            createAndShow();
            focusOn[where](*form);
            // A two-line face, so that the reset shows.
            QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(40, 40));
            // Drops the reads of the start and of the press above, leaving the reset's check with
            // the key's own read.
            takeReads();
            const QString editText = form->Edit1->text();
            press(*form, c.key, c.modifiers);
            c.check(*form, platform, takeReads());
            // The key went to the window, not into the box.
            EXPECT_EQ(form->Edit1->text(), editText);
            EXPECT_TRUE(platform.errorBoxes.empty());
            form.reset();
            // Without this, the file of an earlier save would satisfy the existence check in the
            // next pass. For the other shortcuts there is no file, and the failed removal does no
            // harm.
            QFile::remove(QStringLiteral("Image01.gif"));
        }
}

TEST_F(WindowTest, AShortcutsFailureReachesTheErrorBoxAsAClicksDoes)
{
    createAndShow();
    // Comes after the window is shown, because the start itself reads face 20.
    removeFace(20);
    press(*form, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(platform.errorBoxes.size(), 1u);
    EXPECT_EQ(platform.errorBoxes[0], sign::withFinalPeriod(sign::openError("Faces//20.bmp", ENOENT).message()));
    // The program goes on: the next key works.
    press(*form, Qt::Key_F1);
    EXPECT_EQ(platform.openedTargets, std::vector<std::string>{HelpPage});
}

TEST_F(WindowTest, CtrlQEndsTheRunWithZero)
{
    // The run gets its own fake platform instead of the fixture's, so the error boxes checked
    // below are those of this run.
    FakePlatform fake;
    const BoundedRun run = runBounded(fake, [](TForm1& shown) { press(shown, Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(run.code, 0);
    EXPECT_FALSE(run.timedOut) << "Ctrl+Q did not end the run";
    EXPECT_TRUE(fake.errorBoxes.empty());
}

TEST_F(WindowTest, HintsNameTheShortcuts)
{
    createWindow();
    // Member pointers let the table name the buttons apart from any window. SpeedButton13 and BI0
    // both announce Ctrl+I, while BDE1 has no shortcut to announce.
    const std::pair<TSpeedButton* TForm1::*, const char*> hints[] = {
        {&TForm1::SavVisu, "Sauver l'image dans ce format (Ctrl+S)"},
        {&TForm1::SpeedButton1, "Mini Aide, comment procéder (F1)"},
        {&TForm1::BB3, "Fermer (Ctrl+Q)"},
        {&TForm1::SpeedButton2, "Couleur de l'écriture (Ctrl+E)"},
        {&TForm1::SpeedButton3, "Couleur du fond de l'image (Ctrl+F)"},
        {&TForm1::SpeedButton4, "Couleur du fond de la pancarte (Ctrl+P)"},
        {&TForm1::BRaz, "Remise à Zéro (Ctrl+R)"},
        {&TForm1::SpeedButton13, "Qui, Que, Quoi, Commrent (Ctrl+I)"},
        {&TForm1::BI0, "Site  Auteur (Ctrl+I)"},
        {&TForm1::BDE1, "Reduire-Agrandir"},
    };
    // A smart pointer has no ->* operator, hence the dereference before the member pointer is
    // applied.
    for (const auto& [button, hint] : hints)
        EXPECT_EQ(((*form).*button)->toolTip(), QString::fromUtf8(hint));
}

TEST_F(WindowTest, TabGoesThroughTheLinesTheFormatTheSheetThenTheButtons)
{
    createAndShow();
    // Sixteen names for fifteen Tabs: the first is the focus at the start, and the last is Edit1
    // again, which proves that the order closes into a ring.
    const QStringList forward = {"Edit1", "Edit2", "Edit3", "format Gif", "sheet", "SpeedButton2", "SpeedButton4",
                                 "SpeedButton3", "SavVisu", "BRaz", "SpeedButton1", "SpeedButton13", "BI0",
                                 "BDE1", "BB3", "Edit1"};
    QStringList got{focusName(*form)};
    for (int i = 1; i < forward.size(); ++i) {
        press(*form, Qt::Key_Tab);
        got << focusName(*form);
    }
    EXPECT_EQ(got, forward);
    // Backwards from Edit1, with "Png" chosen and a two-line face: Edit3 is left out.
    form->RadioGroup1->setItemIndex(1);
    // Face 1 lies in the first row, so this press hides Edit3 and takes it out of the tab order.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(40, 40));
    form->Edit1->setFocus(Qt::TabFocusReason);
    got = QStringList{focusName(*form)};
    for (int i = 0; i < 6; ++i) {
        press(*form, Qt::Key_Backtab, Qt::ShiftModifier);
        got << focusName(*form);
    }
    EXPECT_EQ(got, (QStringList{"Edit1", "BB3", "BDE1", "BI0", "SpeedButton13", "SpeedButton1", "BRaz"}));
    // Starts again at SpeedButton2 to check the part before the buttons: four steps back pass the
    // sheet, the chosen format and Edit2, and end on Edit1.
    form->SpeedButton2->setFocus(Qt::TabFocusReason);
    got = QStringList{focusName(*form)};
    for (int i = 0; i < 4; ++i) {
        press(*form, Qt::Key_Backtab, Qt::ShiftModifier);
        got << focusName(*form);
    }
    EXPECT_EQ(got, (QStringList{"SpeedButton2", "sheet", "format Png", "Edit2", "Edit1"}));
    // Forwards the group is entered at its chosen item too, and left with the next Tab.
    press(*form, Qt::Key_Tab);
    press(*form, Qt::Key_Tab);
    EXPECT_EQ(focusName(*form), QStringLiteral("format Png"));
    // "Bmp" stands right of "Png".
    press(*form, Qt::Key_Right);
    EXPECT_EQ(focusName(*form), QStringLiteral("format Bmp"));
    // The index goes from 1 to 3, so the arrow moved the choice along with the focus.
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 3);
    press(*form, Qt::Key_Tab);
    EXPECT_EQ(focusName(*form), QStringLiteral("sheet"));
}

TEST_F(WindowTest, ArrowsMoveTheSheetsFrameAndStopAtItsEdges)
{
    createAndShow();
    focusSheet(*form);
    FaceSheetKeys* sheet = faceSheetKeys(*form);
    // The frame starts on face 20, the face the reset shows.
    EXPECT_EQ(std::make_pair(sheet->row(), sheet->column()), std::make_pair(2, 0));
    // Holds a key and the cell expected after it. The repeated keys at the borders, such as Right
    // on column 7, show that the frame stops there and does not wrap round.
    struct Step {
        Qt::Key key;
        int row, column;
    } steps[] = {
        {Qt::Key_Left, 2, 0},  {Qt::Key_Down, 2, 0}, {Qt::Key_Up, 1, 0},    {Qt::Key_Up, 0, 0},
        {Qt::Key_Up, 0, 0},    {Qt::Key_Right, 0, 1}, {Qt::Key_End, 0, 7},  {Qt::Key_Right, 0, 7},
        {Qt::Key_Down, 1, 7},  {Qt::Key_Down, 2, 7}, {Qt::Key_Down, 2, 7},  {Qt::Key_Home, 2, 0},
        {Qt::Key_Right, 2, 1},
    };
    for (const Step& s : steps) {
        press(*form, s.key);
        EXPECT_EQ(std::make_pair(sheet->row(), sheet->column()), std::make_pair(s.row, s.column))
            << "after key " << s.key;
        EXPECT_TRUE(sheet->hasFocus());
    }
    // Moving the frame reads nothing and changes nothing on the sign.
    EXPECT_EQ(takeReads(), std::vector<std::string>{"Faces//20.bmp"});
    EXPECT_EQ(form->Visu->picture(), sampleFace(20));
}

TEST_F(WindowTest, EnterOrSpacePicksTheFramedFaceAsAPressInItsCell)
{
    createAndShow();
    focusSheet(*form);
    takeReads();
    for (const sign::FaceEntry& face : sign::FaceTable) {
        SCOPED_TRACE(testing::Message() << "face " << face.number);
        // The table counts rows and columns from one and the frame from zero: face 22, in row 3
        // and column 3, is set as 2, 2.
        faceSheetKeys(*form)->setCell(face.row - 1, face.column - 1);
        // Alternates the two keys over the table, so both are tried in every row: face 21 is
        // picked with Return, face 22 with Space.
        press(*form, face.number % 2 ? Qt::Key_Return : Qt::Key_Space);
        EXPECT_EQ(takeReads(), std::vector<std::string>{sign::faceFileName(face.number)});
        EXPECT_EQ(form->Visu->picture(), sampleFace(face.number));
        EXPECT_EQ(form->Pancarte3->isHidden(), face.row != 3);
        EXPECT_EQ(form->Edit3->isHidden(), face.row != 3);
        EXPECT_EQ(form->Shape2->height(), face.row == 3 ? 52 : 33);
    }
    // Each press reads the file afresh, as each click does.
    press(*form, Qt::Key_Enter, Qt::KeypadModifier);
    press(*form, Qt::Key_Space);
    EXPECT_EQ(takeReads(), (std::vector<std::string>{"Faces//27.bmp", "Faces//27.bmp"}));
    EXPECT_TRUE(platform.errorBoxes.empty());
}

TEST_F(WindowTest, AMousePressPutsTheFrameOnItsFace)
{
    createAndShow();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(200, 100)); // face 11
    // With columns 86 pixels wide, x 200 falls in column 2, and y 100 lies in the second row,
    // which starts at 82. That row begins with face 9, so the frame is on face 11.
    EXPECT_EQ(std::make_pair(faceSheetKeys(*form)->row(), faceSheetKeys(*form)->column()), std::make_pair(1, 2));
    // The press took no focus from the edit box.
    EXPECT_TRUE(form->Edit1->hasFocus());
}

TEST_F(WindowTest, AFailingFaceFileThroughTheKeysLeavesTheNewLayoutAndTheOldFace)
{
    createAndShow();
    focusSheet(*form);
    faceSheetKeys(*form)->setCell(2, 2);
    press(*form, Qt::Key_Return); // face 22, three lines
    removeFace(5);
    // The arrows lead from face 22 at 2, 2 up to face 3 at 0, 2 and right to face 5 at 0, 4. They
    // pick nothing on the way, so the picture stays face 22 until Return is pressed.
    press(*form, Qt::Key_Up);
    press(*form, Qt::Key_Up);
    press(*form, Qt::Key_Right);
    press(*form, Qt::Key_Right);
    press(*form, Qt::Key_Return); // face 05
    ASSERT_EQ(platform.errorBoxes.size(), 1u);
    EXPECT_EQ(platform.errorBoxes[0], sign::withFinalPeriod(sign::openError("Faces//05.bmp", ENOENT).message()));
    // The layout is applied before the file is read, so the failed read leaves two lines around
    // the old picture.
    EXPECT_TRUE(form->Pancarte3->isHidden());
    EXPECT_EQ(form->Shape2->height(), 33);
    EXPECT_EQ(form->Visu->picture(), sampleFace(22));
    // A damaged file: the bitmap reader's own failure, the same way.
    QFile damaged(QStringLiteral("Faces/06.bmp"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("XX this is no bitmap at all");
    // Closing writes the buffered bytes out, so the key press below reads the damaged file and not
    // an empty one.
    damaged.close();
    // One step right of the missing face 5 is face 6, the file just damaged. Its error box comes
    // on top of the first, hence the count of two.
    press(*form, Qt::Key_Right);
    press(*form, Qt::Key_Space);
    ASSERT_EQ(platform.errorBoxes.size(), 2u);
    EXPECT_EQ(platform.errorBoxes[1], "Image de bitmap non valide.");
    EXPECT_EQ(form->Visu->picture(), sampleFace(22));
    // The sheet keeps the focus and goes on.
    EXPECT_TRUE(faceSheetKeys(*form)->hasFocus());
    // Face 7 was left intact, so its picture proves that picking still works after two failures.
    press(*form, Qt::Key_Right);
    press(*form, Qt::Key_Return);
    EXPECT_EQ(form->Visu->picture(), sampleFace(7));
}

TEST_F(WindowTest, SpaceOrEnterOnAFocusedButtonClicksIt)
{
    createAndShow();
    form->SpeedButton1->setFocus(Qt::TabFocusReason);
    press(*form, Qt::Key_Space);
    form->BI0->setFocus(Qt::TabFocusReason);
    press(*form, Qt::Key_Return);
    form->SpeedButton13->setFocus(Qt::TabFocusReason);
    press(*form, Qt::Key_Enter, Qt::KeypadModifier);
    // Three buttons and three keys, so the order of the targets shows that each key clicked the
    // button focused at that time. BI0 and SpeedButton13 open different spellings of the address.
    EXPECT_EQ(platform.openedTargets,
              (std::vector<std::string>{HelpPage, SiteAddressCapitalised, SiteAddress}));
    // Other keys do nothing; a held key clicks once (the repeats of the key do not).
    press(*form, Qt::Key_A);
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an auto-repeat. The press helper cannot make such
        // events, so they are sent straight to the button.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(form->SpeedButton13, &repeat);
    }
    EXPECT_EQ(platform.openedTargets.size(), 3u);
}

TEST_F(WindowTest, TheMoveButtonMovesTheWindowWithTheArrows)
{
    createAndShow();
    const QPoint start = form->pos();
    form->BDE1->setFocus(Qt::TabFocusReason);
    press(*form, Qt::Key_Right);
    press(*form, Qt::Key_Down);
    press(*form, Qt::Key_Down);
    // The window system may carry out a move later, so the position is waited for. One Right and
    // two Downs of 10 pixels give an offset of 10, 20.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->pos() == start + QPoint(10, 20); })) << form->pos().x();
    // Shift makes the step one pixel, so the offset goes from 10 to 9.
    press(*form, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->pos() == start + QPoint(9, 20); })) << form->pos().x();
    // Keyboard moves set the position themselves and must not ask the platform for a window move.
    EXPECT_EQ(platform.windowMoveRequests, 0);
}

namespace {

// The pixels of a window rectangle that differ between two renderings.
int differences(const sign::Bitmap& a, const sign::Bitmap& b, const QRect& r)
{
    int n = 0;
    // Both bounds are included, because bottom() and right() of a QRect are the last row and
    // column inside it. The rectangle must lie within both pictures.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (a.at(x, y) | 0xFF000000u) != (b.at(x, y) | 0xFF000000u);
    return n;
}

} // namespace

TEST_F(WindowTest, FocusFramesShowOnlyWhileTheKeyboardIsOnTheSheetOrAButton)
{
    createAndShow();
    // These rectangles are in window coordinates, like the rendered picture they are compared on.
    const QRect sheet(8, 255, 689, 241);
    const QRect signPanel(8, 31, 166, 218);
    const QRect titleBar(0, 0, 705, 25);
    // The pointer is over none of the flat buttons, which would show their hot look.
    const auto pointerAway = [&] {
        for (TSpeedButton* button : {form->BI0, form->BDE1, form->BB3, form->BRaz}) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
        }
    };
    pointerAway();
    // The reference for all comparisons below: Edit1 has the focus and no frame is drawn.
    const sign::Bitmap plain = render();

    // Presses on buttons and on the sheet take no focus: the mouse user's window stays
    // as it was, the caret in Edit1.
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(form->BI0, Qt::LeftButton);
    // The reset and the press on face 20 bring the sign back to its starting state, so any
    // difference that remains would come from focus or hover.
    QTest::mouseClick(form->BRaz, Qt::LeftButton);
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(40, 200)); // face 20 again
    pointerAway();
    EXPECT_TRUE(form->Edit1->hasFocus());
    sign::Bitmap now = render();
    for (const QRect& r : {sheet, signPanel, titleBar})
        EXPECT_EQ(differences(plain, now, r), 0);

    // The sheet's frame: on its cell (face 20) only, bright enough to see.
    focusSheet(*form);
    now = render();
    // The cell rectangle is relative to the sheet and has to be moved to the sheet's place in the
    // window.
    const QRect face20 = FaceSheetKeys::cellRect(2, 0).translated(sheet.topLeft());
    EXPECT_GT(differences(plain, now, face20), 300);
    // The cell lies inside the sheet, so equal counts mean that no pixel outside the cell changed.
    EXPECT_EQ(differences(plain, now, sheet) , differences(plain, now, face20));
    EXPECT_TRUE(contains(now, face20.left(), face20.top(), face20.width(), face20.height(), sign::rgb(255, 200, 0)));
    press(*form, Qt::Key_Right);
    now = render();
    // The cell that the frame left must be fully repainted, without a remnant of the frame.
    EXPECT_EQ(differences(plain, now, face20), 0);
    EXPECT_GT(differences(plain, now, FaceSheetKeys::cellRect(2, 1).translated(sheet.topLeft())), 300);

    // A button's frame, within the button.
    const QRect braz(form->BRaz->mapTo(form.get(), QPoint(0, 0)), form->BRaz->size());
    // Five Tabs lead from the sheet over SpeedButton2, SpeedButton4, SpeedButton3 and SavVisu to
    // BRaz.
    press(*form, Qt::Key_Tab);
    press(*form, Qt::Key_Tab);
    press(*form, Qt::Key_Tab);
    press(*form, Qt::Key_Tab);
    press(*form, Qt::Key_Tab);
    ASSERT_TRUE(form->BRaz->hasFocus());
    now = render();
    EXPECT_EQ(differences(plain, now, sheet), 0);
    EXPECT_GT(differences(plain, now, braz), 100);
    // As with the sheet, equal counts for the panel and the button show that the frame does not
    // spill over the button's edge.
    EXPECT_EQ(differences(plain, now, signPanel), differences(plain, now, braz));
    // Back in the edit box, the window is as it was.
    form->Edit1->setFocus(Qt::TabFocusReason);
    now = render();
    for (const QRect& r : {sheet, signPanel, titleBar})
        EXPECT_EQ(differences(plain, now, r), 0);
}
