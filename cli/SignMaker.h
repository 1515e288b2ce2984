#pragma once
#include "cli/CliPlatform.h"
#include "cli/SignRequest.h"
#include "sign/Bitmap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TForm1;

namespace cli {

// The sign as the window's save cuts it out of the window: its 156 × 179 top-left
// corner drawn transparent over a white 132 × 122 picture.
sign::Bitmap composeSign(TForm1& form);

// Makes signs with the window itself, built off-screen and never shown: its face
// sheet picks the face and layout, its edit boxes set the lines and its colour buttons
// the colours, so that the pixels are those the window saves. One window serves any
// number of signs, each starting from the window's reset. Needs a QApplication, with
// the program's look installed.
class SignMaker {
public:
    // `facesDir`: the folder of the face files (01.bmp … 27.bmp); empty, the window's
    // own "Faces/" of the working folder.
    explicit SignMaker(const std::string& facesDir);
    ~SignMaker();

    // The sign's 132 × 122 picture. Failure or sign::Exception (a face file that cannot
    // be read) with the reason.
    sign::Bitmap compose(const SignRequest& request);
    // The sign written where the request says, in its format: a file replaced only by
    // a complete one, or the bytes on standard output.
    void make(const SignRequest& request);

private:
    void throwWindowErrors();

    CliPlatform platform_;
    std::unique_ptr<TForm1> form_;
};

// The encoded bytes on standard output; EWriteError when they cannot all be written.
void writeToStandardOutput(const std::vector<std::uint8_t>& bytes);

} // namespace cli
