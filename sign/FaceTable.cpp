#include "sign/FaceTable.h"

#include "sign/Errors.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace sign {

namespace {

constexpr int RowLimits[3] = {82, 160, 240};       // exclusive bottoms of the rows
constexpr int ColumnLimits[8] = {85, 171, 257, 343, 429, 515, 601, 687}; // inclusive rights
constexpr int FirstNumberOfRow[3] = {1, 9, 20};

constexpr std::array<FaceEntry, 24> makeTable()
{
    std::array<FaceEntry, 24> t{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 8; ++c)
            t[r * 8 + c] = FaceEntry{FirstNumberOfRow[r] + c,
                                     r + 1,
                                     c + 1,
                                     c == 0 ? 0 : ColumnLimits[c - 1] + 1,
                                     ColumnLimits[c],
                                     r == 0 ? 0 : RowLimits[r - 1],
                                     RowLimits[r] - 1,
                                     r == 2 ? ThreeLineLayout : TwoLineLayout};
    return t;
}

} // namespace

const std::array<FaceEntry, 24> FaceTable = makeTable();

FacePick hitTest(int x, int y)
{
    // A press left of or above the sheet counts as on its first column or row.
    x = std::max(x, 0);
    y = std::max(y, 0);
    FacePick pick;
    for (const FaceEntry& face : FaceTable) {
        if (y < face.yMin || y > face.yMax)
            continue;
        // The row applies its layout wherever the press falls along it; right of the
        // last face it loads none.
        pick.layout = face.layout;
        if (x >= face.xMin && x <= face.xMax) {
            pick.faceNumber = face.number;
            break;
        }
    }
    return pick;
}

const FaceEntry* findFace(int faceNumber)
{
    const auto face = std::find_if(FaceTable.begin(), FaceTable.end(),
                                   [faceNumber](const FaceEntry& f) { return f.number == faceNumber; });
    return face == FaceTable.end() ? nullptr : &*face;
}

std::string faceNumberText(int faceNumber)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", faceNumber);
    return text;
}

namespace {

// "NN.bmp": only a face's own number, two digits always, and never a file of no face.
std::string faceFileLeaf(int faceNumber)
{
    if (!findFace(faceNumber))
        throw Exception("Aucun visage ne porte le numéro " + std::to_string(faceNumber));
    return faceNumberText(faceNumber) + ".bmp";
}

} // namespace

std::string faceFileName(int faceNumber) { return "Faces//" + faceFileLeaf(faceNumber); }

std::string faceFileIn(const std::string& folder, int faceNumber)
{
    const std::string leaf = faceFileLeaf(faceNumber);
    if (folder.empty())
        return leaf;
    return folder.back() == '/' ? folder + leaf : folder + "/" + leaf;
}

} // namespace sign

namespace sign {

namespace {

struct FaceNaming {
    int number;
    const char* name;
};
// Named from the pictures in Faces/.
constexpr FaceNaming FaceNames[] = {
    {1, "le chat"},           {2, "la grenouille"},   {3, "le robot"},        {4, "la fillette"},
    {5, "le pingouin"},       {6, "le cochon"},       {7, "le fantôme"},      {8, "le magicien"},
    {9, "l’ourson"},          {10, "l’extraterrestre"}, {11, "le garçon"},    {12, "la chouette"},
    {13, "le pirate"},        {14, "le lapin"},       {15, "le cuisinier"},   {16, "le champignon"},
    {20, "le monstre vert"},  {21, "le dragon"},      {22, "la mamie"},       {23, "le bonhomme de neige"},
    {24, "le renard"},        {25, "le poussin"},     {26, "la pieuvre"},     {27, "le punk"},
};
static_assert(std::size(FaceNames) == std::tuple_size_v<decltype(FaceTable)>, "one name per face");

} // namespace

const char* faceName(int faceNumber)
{
    for (const FaceNaming& face : FaceNames)
        if (face.number == faceNumber)
            return face.name;
    return nullptr;
}

} // namespace sign
