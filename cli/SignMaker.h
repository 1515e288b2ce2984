#pragma once
#include "cli/SignRequest.h"
#include "sign/Bitmap.h"
#include "sign/SignState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// Makes signs with the window's own renderer and face reader, without a window: each
// sign reads its face file afresh, as a press on the sheet does. Needs the Qt
// application object and the program's fonts registered (render/Fonts.h).
class SignMaker {
public:
    // `facesDir`: the folder of the face files (01.bmp … 27.bmp); empty, "Faces/" of the
    // working folder where it exists, else the installed sample faces.
    explicit SignMaker(std::string facesDir);

    // The sign's 132 × 122 picture. Failure or sign::Exception (a face file that cannot
    // be read) with the reason.
    sign::Bitmap compose(const SignRequest& request) const;
    // The sign written where the request says, in its format: a file replaced only by
    // a complete one, or the bytes on standard output.
    void make(const SignRequest& request) const;

    // The folder the faces are read from, as found once: what a batch must not replace.
    const std::string& facesFolder() const { return facesDir_; }

private:
    std::string facesDir_;
};

// The encoded bytes on standard output; EWriteError when they cannot all be written.
void writeToStandardOutput(const std::vector<std::uint8_t>& bytes);

} // namespace cli
