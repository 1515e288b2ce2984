#include "FaceKit.h"

#include <stdexcept>
#include <string>

namespace artgen {

Figure::Figure(bool tallBoard)
    : tall_(tallBoard)
    , figure_(newLayer(FaceWidth, FaceHeight))
    , part_(newLayer(FaceWidth, FaceHeight))
{
}

QImage& Figure::part()
{
    part_.fill(0);
    return part_;
}

void Figure::commit(bool outlined, QRgb ink)
{
    if (outlined)
        outline(part_, ink);
    // The figure stands on the picture's 120th row: the last two rows stay free,
    // since a saved sign leaves them out.
    for (int y = FaceHeight - 2; y < FaceHeight; ++y)
        for (int x = 0; x < FaceWidth; ++x)
            part_.setPixel(x, y, 0);
    over(figure_, part_);
    part_.fill(0);
}

void Figure::stick(int x, int yEnd, QRgb wood, int width)
{
    QImage& p = part();
    fillRect(p, x, top(), x + width - 1, yEnd, wood);
    commit();
}

QImage Figure::picture() const
{
    QImage img(FaceWidth, FaceHeight, QImage::Format_RGB32);
    img.fill(Key);
    const int bottom = boardBottom();
    for (int x = 0; x < FaceWidth; ++x) {
        img.setPixel(x, 0, Black);
        img.setPixel(x, bottom, Black);
    }
    for (int y = 0; y <= bottom; ++y) {
        img.setPixel(0, y, Black);
        img.setPixel(FaceWidth - 1, y, Black);
    }
    for (int y = 0; y < FaceHeight; ++y)
        for (int x = 0; x < FaceWidth; ++x) {
            const QRgb c = figure_.pixel(x, y);
            if (qAlpha(c) == 0)
                continue;
            // The stick's rim may touch the board's bottom line; the board wins there.
            // The last two rows stay free: a saved sign leaves them out.
            if (y == bottom || y >= FaceHeight - 2)
                continue;
            if (y < bottom)
                throw std::runtime_error("figure outside its area at row " + std::to_string(y));
            if ((c | 0xff000000u) == Key)
                throw std::runtime_error("figure uses the key colour");
            img.setPixel(x, y, c);
        }
    return img;
}

std::vector<Face> allFaces()
{
    std::vector<Face> faces;
    addShortFacesA(faces);
    addShortFacesB(faces);
    addTallFaces(faces);
    return faces;
}

QImage drawFace(const Face& face)
{
    Figure f(face.number >= 20);
    face.draw(f);
    return f.picture();
}

} // namespace artgen
