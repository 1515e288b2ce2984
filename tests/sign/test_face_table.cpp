/*
 * Pins down how a point on the face sheet becomes a face number and a layout, and how that number
 * leads to a file name, a table entry and a display name. Face numbers run 1 to 16 and 20 to 27,
 * so several tests probe the gap at 17 to 19. The folder test works on a temporary tree of its
 * own.
 */
#include "sign/FaceFolder.h"
#include "sign/FaceTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

using namespace sign;

// Face and layout are separate optionals because a point can miss every column and still lie in a
// row that sets the layout.
struct HitCase {
    int x, y;
    std::optional<int> face;
    std::optional<SignLayout> layout;
};

TEST(FaceTable, HitTestEdges)
{
    // Both sides of each boundary are tried: x 85 is still face 1 and 86 is face 2, while y 81 to
    // 82 moves from face 1 to 9. Negative coordinates count as the first column or row. Past x 687
    // the face is lost but the layout stays; from y 240 both are empty.
    const HitCase cases[] = {
        {85, 81, 1, TwoLineLayout},     {86, 81, 2, TwoLineLayout},
        {85, 82, 9, TwoLineLayout},     {687, 159, 16, TwoLineLayout},
        {0, 160, 20, ThreeLineLayout},  {687, 239, 27, ThreeLineLayout},
        {-5, -7, 1, TwoLineLayout},     {-1, 200, 20, ThreeLineLayout},
        {688, 10, std::nullopt, TwoLineLayout}, {5000, 239, std::nullopt, ThreeLineLayout},
        {10, 240, std::nullopt, std::nullopt},  {700, 300, std::nullopt, std::nullopt},
        {171, 100, 10, TwoLineLayout},  {172, 100, 11, TwoLineLayout},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " y=" << c.y);
        const FacePick pick = hitTest(c.x, c.y);
        EXPECT_EQ(pick.faceNumber, c.face);
        EXPECT_EQ(pick.layout, c.layout);
    }
}

TEST(FaceTable, EveryCellsCornersPickItsFace)
{
    // The sheet's cells as the window's layout gives them, written out here rather than
    // taken from the table the code builds.
    const int columns[8][2] = {{0, 85}, {86, 171}, {172, 257}, {258, 343}, {344, 429}, {430, 515}, {516, 601}, {602, 687}};
    const struct {
        int top, bottom, firstFace;
        SignLayout layout;
    } rows[3] = {{0, 81, 1, TwoLineLayout}, {82, 159, 9, TwoLineLayout}, {160, 239, 20, ThreeLineLayout}};
    std::set<int> seen;
    for (const auto& row : rows)
        for (int c = 0; c < 8; ++c)
            for (const int x : {columns[c][0], columns[c][1]})
                for (const int y : {row.top, row.bottom}) {
                    SCOPED_TRACE(testing::Message() << "x=" << x << " y=" << y);
                    const FacePick pick = hitTest(x, y);
                    EXPECT_EQ(pick.faceNumber, row.firstFace + c);
                    EXPECT_EQ(pick.layout, row.layout);
                    // A miss enters as 0, and two cells sharing a face would leave the set short
                    // of 8 x 3 = 24.
                    seen.insert(pick.faceNumber.value_or(0));
                }
    EXPECT_EQ(seen.size(), 24u);
}

TEST(FaceTable, FileNames)
{
    EXPECT_EQ(faceFileName(5), "Faces//05.bmp");
    EXPECT_EQ(faceFileName(27), "Faces//27.bmp");
    EXPECT_EQ(faceFileIn("/srv/faces", 5), "/srv/faces/05.bmp");
    EXPECT_EQ(faceFileIn("/srv/faces/", 22), "/srv/faces/22.bmp");
    // Index 15 holds 16 and index 16 holds 20, so an index is not simply the number minus one.
    EXPECT_EQ(FaceTable[16].number, 20);
    EXPECT_EQ(FaceTable[15].number, 16);
    // A face found by its number is the sheet's own entry; numbers of no face find none.
    for (const FaceEntry& face : FaceTable)
        EXPECT_EQ(findFace(face.number), &face);
    for (int none : {0, 17, 18, 19, 28, -1})
        EXPECT_EQ(findFace(none), nullptr) << none;
}

TEST(FaceFolder, TheWorkingFoldersFacesThenTheInstalledOnes)
{
    namespace fs = std::filesystem;
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/vesk-faces-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const std::string working = root / "work/Faces";
    const std::string program = root / "usr/bin";
    fs::create_directories(working);
    fs::create_directories(root / "usr/share/vesk-mivalys2/Faces");
    fs::create_directories(program);
    const std::string elsewhere = root / "elsewhere/Faces";

    EXPECT_EQ(defaultFacesFolder(working, program), working);
    // The expected text keeps the "..", so the result is compared as joined, not normalised.
    EXPECT_EQ(defaultFacesFolder(elsewhere, program), program + "/../share/vesk-mivalys2/Faces");
    // Neither: the working folder's name, for the message that names the missing face.
    EXPECT_EQ(defaultFacesFolder(elsewhere, root / "work"), elsewhere);
    EXPECT_EQ(defaultFacesFolder(elsewhere, ""), elsewhere);
    // A failed EXPECT does not end the test, so this cleanup still runs after a mismatch.
    fs::remove_all(root);
}

TEST(FaceTable, EveryFaceHasANameOfItsOwn)
{
    std::set<std::string> names;
    for (const FaceEntry& face : FaceTable) {
        const char* name = faceName(face.number);
        // Must stop on null, since the insertion below builds a std::string from the pointer. The
        // set then compares the text of the names, not their addresses.
        ASSERT_NE(name, nullptr) << face.number;
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    for (int number : {0, 17, 18, 19, 28})
        EXPECT_EQ(faceName(number), nullptr) << number;
}
