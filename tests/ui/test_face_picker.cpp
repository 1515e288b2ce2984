// Picking a face on the sheet: which layout, which file, for every kind of press.
#include "WindowFixture.h"

#include "sign/Errors.h"
#include "sign/FaceTable.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <optional>

namespace {

// Takes the layout from Pancarte3 and expects Edit3 and both shapes to agree, so a half-applied
// layout fails wherever a test asks. Shape1 ends at 170 in both layouts: 101 + 69 with three
// lines, 80 + 90 with two.
bool showsThreeLines(TForm1& form)
{
    const bool three = !form.Pancarte3->isHidden();
    EXPECT_EQ(three, !form.Edit3->isHidden());
    EXPECT_EQ(form.Shape2->height(), three ? 52 : 33);
    EXPECT_EQ(form.Shape1->y(), three ? 101 : 80);
    EXPECT_EQ(form.Shape1->height(), three ? 69 : 90);
    return three;
}

} // namespace

TEST_F(WindowTest, PressOnTheSheetPicksByItsEdges)
{
    // The points straddle the cell edges: x 85 and 86 part faces 1 and 2, y 81 and 82 part rows
    // one and two. Points left of or above the sheet count as its first column or row. From x 688
    // on no file is read but the row's layout still applies; from y 240 on nothing happens.
    struct Case {
        int x, y;
        std::optional<int> face;        // the face file read, if any
        std::optional<bool> threeLines; // the layout applied, if any
    } cases[] = {
        {85, 81, 1, false},   {86, 81, 2, false},   {85, 82, 9, false},   {0, 159, 9, false},
        {0, 160, 20, true},   {687, 239, 27, true}, {344, 0, 5, false},   {-5, -5, 1, false},
        {-40, 200, 20, true}, {688, 10, {}, false}, {700, 200, {}, true}, {10, 240, {}, {}},
        {600, 300, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.x << "," << c.y);
        createAndShow();
        // Start from the other layout, so that a layout that is not applied shows.
        if (c.threeLines.value_or(true))
            QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(700, 10));
        const bool before = showsThreeLines(*form);
        const sign::Bitmap pictureBefore = form->Visu->picture();
        // Drops the reads made by the start, so that the list below holds those of the tested
        // press alone.
        takeReads();

        QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(c.x, c.y));

        // Stays empty when no face is expected, so the comparison also catches a needless read.
        std::vector<std::string> expected;
        if (c.face)
            expected.push_back(sign::faceFileName(*c.face));
        EXPECT_EQ(takeReads(), expected);
        EXPECT_EQ(showsThreeLines(*form), c.threeLines.value_or(before));
        EXPECT_EQ(form->Visu->picture(), c.face ? sampleFace(*c.face) : pictureBefore);
        EXPECT_TRUE(platform.errorBoxes.empty());
        form.reset();
    }
}

TEST_F(WindowTest, EveryPressReadsTheFaceItsCellShowsAndNever17To19)
{
    createAndShow();
    takeReads();
    // Steps of 4 and 5 pixels keep the sweep short yet enter every cell. It runs from -2 to 242
    // down and to 688 across, just past the last row and column.
    for (int y = -2; y < 243; y += 4)
        for (int x = -2; x < 692; x += 5) {
            QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(x, y));
            // The hit test is the reference here, so this checks that the window obeys it; the
            // cell edges themselves are pinned by the test above.
            const sign::FacePick pick = sign::hitTest(x, y);
            const std::vector<std::string> got = takeReads();
            // Must stop the test on failure, because got[0] below needs an entry.
            ASSERT_EQ(got.size(), pick.faceNumber ? 1u : 0u) << x << "," << y;
            if (pick.faceNumber) {
                ASSERT_EQ(got[0], sign::faceFileName(*pick.faceNumber));
                ASSERT_TRUE(*pick.faceNumber < 17 || *pick.faceNumber > 19);
            }
        }
}

TEST_F(WindowTest, AnyButtonPicksAndADoubleClickReadsTwice)
{
    createAndShow();
    takeReads();
    QTest::mouseClick(form->Image1, Qt::RightButton, {}, QPoint(100, 10));
    EXPECT_EQ(takeReads(), std::vector<std::string>{"Faces//02.bmp"});
    QTest::mouseClick(form->Image1, Qt::MiddleButton, {}, QPoint(100, 200));
    EXPECT_EQ(takeReads(), std::vector<std::string>{"Faces//21.bmp"});
    doubleClick(form->Image1, QPoint(10, 100));
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(takeReads(), (std::vector<std::string>{"Faces//09.bmp", "Faces//09.bmp"}));
    EXPECT_EQ(form->Visu->picture(), sampleFace(9));
}

TEST_F(WindowTest, EachPressReadsTheFileAfresh)
{
    createAndShow();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(form->Visu->picture(), sampleFace(2));
    // QFile::copy refuses to overwrite, so the old file has to go first. Name 02 then holds face
    // 3, and a picture kept from the first press would show.
    ASSERT_TRUE(QFile::remove(QStringLiteral("Faces/02.bmp")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VESK_SOURCE_DIR "/Faces/03.bmp"), QStringLiteral("Faces/02.bmp")));
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(form->Visu->picture(), sampleFace(3));
}

TEST_F(WindowTest, MissingFaceLeavesTheNewLayoutAndTheOldPicture)
{
    createAndShow();
    QTest::keyClick(form->Edit1, Qt::Key_Tab);
    QTest::keyClick(form->Edit2, Qt::Key_Tab);
    // Gives the third line a text that the end of the test can recognise after the line was hidden
    // and shown again.
    QTest::keyClicks(form->Edit3, QStringLiteral("ligne trois"));
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(200, 200)); // face 22, three lines
    removeFace(5);
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(350, 10));  // face 05

    ASSERT_EQ(platform.errorBoxes.size(), 1u);
    EXPECT_EQ(platform.errorBoxes[0], sign::withFinalPeriod(sign::openError("Faces//05.bmp", ENOENT).message()));
    EXPECT_FALSE(showsThreeLines(*form));
    EXPECT_EQ(form->Visu->picture(), sampleFace(22));
    // Compares the drawn panel with one composed from the old face 22 and the two-line layout, the
    // mix that a failed read leaves.
    const auto wrong = signMismatches(render(), composedPanel({sampleFace(22), sign::clWhite, sign::clWhite,
                                                              sign::clBtnFace, sign::clBtnFace, false}),
                                      sign::clBlack);
    // The message is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(wrong.empty()) << wrong.front();

    // The hidden third line kept its text and shows it again with a row 3 face.
    EXPECT_EQ(form->Pancarte3->caption(), QStringLiteral("ligne trois"));
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(10, 200));
    EXPECT_TRUE(showsThreeLines(*form));
    EXPECT_EQ(form->Pancarte3->caption(), QStringLiteral("ligne trois"));
    EXPECT_EQ(form->Edit3->text(), QStringLiteral("ligne trois"));
}
