/*
 * Draws the numbered overview picture of the faces. Each cell of the grid is a strip for the
 * number with the face copied pixel by pixel below it, and all positions follow from the face size
 * and a few constants.
 */
#include "ContactSheet.h"

#include "FaceKit.h"

namespace artgen {
namespace {

// Digits of 5 x 7 pixels, one string per row.
const char* const Digits[10][7] = {
    {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    {"####.", "....#", "....#", ".###.", "....#", "....#", "####."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."},
};

// Each '#' becomes a square of `scale` pixels a side; the -1 makes the second corner its last
// pixel, so neighbouring squares touch without overlapping.
void digit(QImage& img, int left, int top, int d, int scale, QRgb c)
{
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (Digits[d][row][col] == '#')
                fillRect(img, left + col * scale, top + row * scale, left + (col + 1) * scale - 1,
                         top + (row + 1) * scale - 1, c);
}

} // namespace

QImage contactSheet(const std::map<int, QImage>& faces)
{
    constexpr int Gap = 12, Label = 20, Scale = 2;
    // One gap more than there are columns or rows, so the outer edges get a margin as well.
    const int width = 8 * FaceWidth + 9 * Gap;
    const int height = 3 * (Label + FaceHeight) + 4 * Gap;
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(qRgb(44, 48, 56));
    // The rows show 1-8, 9-16 and 20-27; 17 to 19 have no place on the sheet.
    const int firstOfRow[3] = {1, 9, 20};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 8; ++col) {
            const int number = firstOfRow[row] + col;
            const int left = Gap + col * (FaceWidth + Gap);
            const int top = Gap + row * (Label + FaceHeight + Gap);
            // The two digits span 24 pixels: 10 for the first, 4 blank, 10 for the second, which
            // therefore starts 14 further right. Numbers below 10 get a leading zero.
            const int textLeft = left + (FaceWidth - (2 * 5 + 1) * Scale - Scale) / 2;
            digit(sheet, textLeft, top + 2, number / 10, Scale, qRgb(236, 236, 236));
            digit(sheet, textLeft + 6 * Scale + Scale, top + 2, number % 10, Scale, qRgb(236, 236, 236));
            // `at` throws if a number of the sheet is not in the map, so all 24 must be there.
            const QImage& face = faces.at(number);
            for (int y = 0; y < FaceHeight; ++y)
                for (int x = 0; x < FaceWidth; ++x)
                    sheet.setPixel(left + x, top + Label + y, face.pixel(x, y));
        }
    return sheet;
}

} // namespace artgen
