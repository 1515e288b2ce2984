#include "FaceKit.h"

namespace artgen {

void addShortFacesA(std::vector<Face>& faces)
{
    for (int i = 0; i < 8; ++i) {
        const QRgb skin = qRgb(120 + 16 * i, 200 - 10 * i, 90 + 20 * i);
        faces.push_back({1 + i, "a round character", [=](Figure& f) { roughFace(f, skin, 0xff803040, 24 + 10 * i); }});
    }
}

} // namespace artgen
