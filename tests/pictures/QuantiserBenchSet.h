#pragma once
// The pictures the GIF colour reduction is judged on, shared by its tests and its
// benchmark, each with its name: every kind at the window's 132 × 122, and some at
// larger sizes to show that the cost grows with the number of pixels and nothing more.
#include "QuantiserPictures.h"
#include "SignPictures.h"

#include <string>
#include <vector>

namespace quantiser_pictures {

struct NamedPicture {
    std::string name;
    Bitmap picture;
};

inline std::vector<NamedPicture> benchSet()
{
    return {
        {"gradient 132x122", smoothGradient(132, 122)},
        {"photo 132x122", photoLike(132, 122)},
        {"writing 132x122", writingOnGradient(132, 122)},
        {"noise 132x122", colourNoise(132, 122)},
        {"sign+photo 132x122", signWithPhotoFace()},
        {"sign 132x122", plainSign(132, 122)},
        {"sign colours 132x122", colouredSign(132, 122)},
        {"photo sign 132x122", photoSign(132, 122)},
        {"emoji sign 132x122", emojiSign(132, 122)},
        {"small writing 132x122", smallWritingOnShade(132, 122)},
        {"faces 132x122", cartoonFaces(132, 122)},
        {"emoji 132x122", emojiBoard(132, 122)},
        {"gradient 500x500", smoothGradient(500, 500)},
        {"photo 400x300", photoLike(400, 300, 2)},
        {"photo 1000x1000", photoLike(1000, 1000, 4)},
        {"writing 800x600", writingOnGradient(800, 600)},
        {"noise 1000x1000", colourNoise(1000, 1000)},
        {"sign 800x600", plainSign(800, 600)},
        {"photo sign 800x600", photoSign(800, 600)},
        {"small writing 800x600", smallWritingOnShade(800, 600)},
        {"faces 800x600", cartoonFaces(800, 600)},
    };
}

} // namespace quantiser_pictures
