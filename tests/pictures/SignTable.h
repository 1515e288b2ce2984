#pragma once
// Signs at the window's 132 × 122, each with its name, for the writers' tests and
// benchmarks: from a window snapshot of a few dozen colours to shaded faces, emoji and a
// photograph of thousands.
#include "SignPictures.h"
#include "WriterPictures.h"

#include <string>
#include <vector>

namespace writer_pictures {

struct NamedSign {
    std::string name;
    sign::Bitmap picture;
};

inline std::vector<NamedSign> signTable()
{
    using namespace quantiser_pictures;
    return {
        {"snapshot", signSnapshot()},
        {"shaded", shadedSnapshot()},
        {"plain", plainSign(132, 122)},
        {"colours", colouredSign(132, 122)},
        {"photo", photoSign(132, 122)},
        {"emoji", emojiSign(132, 122)},
        {"small writing", smallWritingOnShade(132, 122)},
        {"faces", cartoonFaces(132, 122)},
        {"emoji board", emojiBoard(132, 122)},
    };
}

} // namespace writer_pictures
