/*
 * Carries a checked request through to its image: the face file is read, the sign rendered, and
 * the encoded bytes sent to a file or standard output.
 */
#include "cli/SignMaker.h"

#include "render/SignRenderer.h"
#include "sign/BmpReader.h"
#include "sign/Errors.h"
#include "sign/FaceFolder.h"
#include "sign/FaceTable.h"
#include "sign/ScaledWriters.h"
#include "sign/SignOrder.h"
#include "sign/ImageWriters.h"
#include "sign/SaveFile.h"

#include <cstdio>
#include <utility>

namespace cli {

SignMaker::SignMaker(std::string facesDir)
    : facesDir_(facesDir.empty() ? sign::defaultFacesFolder() : std::move(facesDir))
{
}

sign::Bitmap SignMaker::compose(const SignRequest& request) const
{
    // Read as the window reads its faces, with the same bounds, wherever they lie.
    return render::renderSign(sign::signFor(request, sign::readFaceFile(sign::faceFileIn(facesDir_, request.face))));
}

void SignMaker::make(const SignRequest& request) const
{
    // Composing and encoding both finish before anything is written, so a failure in either leaves
    // the output untouched.
    const sign::Bitmap picture = compose(request);
    if (request.output == "-")
        writeToStandardOutput(sign::encodeOrder(request, picture));
    else
        sign::saveFile(request.output, sign::encodeOrder(request, picture));
}

void writeToStandardOutput(const std::vector<std::uint8_t>& bytes)
{
    // fwrite may only fill the stdio buffer, so a write error can first appear at the flush; both
    // results are checked.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        throw sign::EWriteError(sign::WriteErrorText);
}

} // namespace cli
