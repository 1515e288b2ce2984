#include "cli/SignMaker.h"

#include "sign/BmpReader.h"
#include "sign/Errors.h"
#include "sign/FaceTable.h"
#include "sign/Snapshot.h"
#include "ui/Unit1.h"

#include <cstdio>

namespace cli {

sign::Bitmap composeSign(TForm1& form)
{
    // The save's own road without its clipboard: the window's corner rendered off-screen
    // and drawn over white.
    return sign::previewFromCrop(form.renderCorner());
}

SignMaker::SignMaker(const std::string& facesDir) : form_(std::make_unique<TForm1>(platform_))
{
    if (!facesDir.empty()) {
        // The window names its faces "Faces//NN.bmp"; only the folder changes, so that
        // the output names keep resolving against the working folder.
        form_->setFaceReader([facesDir](const std::string& name) {
            return sign::readFaceFile(facesDir + "/" + name.substr(name.rfind('/') + 1));
        });
    }
    // What the window's first activation does: the reset. Only its last step, reading
    // face 20, can fail; every sign then reads its own face, so that failure matters
    // to none of them.
    try {
        form_->FormActivate(form_.get());
    } catch (const sign::Exception&) {
    }
    // Emptied boxes: from now on each line holds exactly its box's text, also a text
    // equal to the box's prompt.
    for (TEdit* edit : {form_->Edit1, form_->Edit2, form_->Edit3})
        edit->Clear();
    platform_.errors.clear();
}

SignMaker::~SignMaker() = default;

void SignMaker::throwWindowErrors()
{
    if (platform_.errors.empty())
        return;
    const std::string text = platform_.errors.front();
    platform_.errors.clear();
    throw Failure(text);
}

sign::Bitmap SignMaker::compose(const SignRequest& request)
{
    checkLineCount(request);
    TForm1& form = *form_;

    // A press on the face's cell of the sheet: its row's layout, then its face file.
    for (const sign::FaceEntry& entry : sign::FaceTable)
        if (entry.number == request.face)
            form.Image1MouseDown(form.Image1, Qt::LeftButton, {}, entry.xMin, entry.yMin);

    // The boxes, as typed; their change handlers copy them to the lines.
    TEdit* const edits[] = {form.Edit1, form.Edit2, form.Edit3};
    for (std::size_t i = 0; i < 3; ++i)
        edits[i]->setText(i < request.lines.size() ? request.lines[i] : QString());
    throwWindowErrors();

    // Each colour button, every time, so that no colour stays from an earlier sign: the
    // dialog "cancelled" gives the reset's colour, as in the window.
    platform_.nextColour = request.writing;
    form.SpeedButton2Click(form.SpeedButton2);
    platform_.nextColour = request.background;
    form.SpeedButton3Click(form.SpeedButton3);
    platform_.nextColour = request.board;
    form.SpeedButton4Click(form.SpeedButton4);
    platform_.nextColour.reset();

    return composeSign(form);
}

void SignMaker::make(const SignRequest& request)
{
    const sign::Bitmap picture = compose(request);
    if (request.output == "-")
        writeToStandardOutput(sign::encode(request.format, picture));
    else
        sign::writeImageFile(request.format, picture, request.output);
}

void writeToStandardOutput(const std::vector<std::uint8_t>& bytes)
{
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
        throw sign::EWriteError(sign::WriteErrorText);
}

} // namespace cli
