#pragma once
#include "sign/SignLayout.h"

#include <array>
#include <optional>
#include <string>

namespace sign {

// One face of the sheet: its number, where it lies, the pointer ranges that pick it
// (pixels of the sheet, both ends included) and the layout it applies.
struct FaceEntry {
    int number;
    int row;    // 1..3
    int column; // 1..8
    int xMin, xMax, yMin, yMax;
    SignLayout layout;
};

extern const std::array<FaceEntry, 24> FaceTable;

// What a press on the sheet does: a layout to apply (none below the last row) and a
// face to load (none right of the last column).
struct FacePick {
    std::optional<SignLayout> layout;
    std::optional<int> faceNumber;
    bool operator==(const FacePick&) const = default;
};

FacePick hitTest(int x, int y);

// The face that bears this number on the sheet (01–16, 20–27), or none. The sheet, the
// command line and the server all find a face by its number here.
const FaceEntry* findFace(int faceNumber);

// "07": a face's number in two digits, as its file and the messages write it.
std::string faceNumberText(int faceNumber);

// "Faces//NN.bmp": the face file of a face number, relative to the working folder. A
// number that no face has (17 to 19, or outside 1 to 27): Exception.
std::string faceFileName(int faceNumber);
// "NN.bmp" in `folder` (a folder given by its user, with or without a final slash).
// A number that no face has: Exception.
std::string faceFileIn(const std::string& folder, int faceNumber);

} // namespace sign

namespace sign {

// What a face shows, in a few French words ("le pingouin"), so that a person can tell
// the faces apart by name as well as by number; nullptr for a number no face has.
const char* faceName(int faceNumber);

} // namespace sign
