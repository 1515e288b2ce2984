/*
 * Plays the desktop's part without showing anything: requests are noted in the public lists and
 * counters, and dialogs take their answers from the front of a queue the test fills beforehand.
 * The callbacks run after the noting, so they already see the request recorded.
 */
#include "tests/support/FakePlatform.h"

#include "sign/Errors.h"

#include <cerrno>

void FakePlatform::showErrorBox(const std::string& text)
{
    errorBoxes.push_back(text);
    if (onErrorBox)
        onErrorBox(text);
}

void FakePlatform::showInformationBox(const std::string& text)
{
    informationBoxes.push_back(text);
    if (onInformationBox)
        onInformationBox(text);
}

std::optional<sign::TColor> FakePlatform::runColorDialog(sign::TColor initial,
                                                         std::array<sign::TColor, 16>& customColors)
{
    // Copies the custom colours before an OK can overwrite them, so the record keeps what the
    // dialog was opened with.
    colorDialogRuns.push_back({initial, customColors});
    if (colorDialogAnswers.empty())
        return std::nullopt;
    // Copied out first, since pop_front destroys the element.
    const std::optional<sign::TColor> answer = colorDialogAnswers.front();
    colorDialogAnswers.pop_front();
    if (answer && customColorsOnOk)
        customColors = *customColorsOnOk;
    return answer;
}

void FakePlatform::setClipboardImage(const sign::Bitmap& picture)
{
    // A held clipboard throws before anything changes: the write is not counted and the old
    // picture stays.
    if (clipboardHeld)
        throw sign::clipboardOpenError(sign::systemErrorText(EACCES));
    ++clipboardWrites;
    clipboard = picture;
    if (onClipboardWrite)
        onClipboardWrite();
}

void FakePlatform::openTarget(const std::string& target)
{
    openedTargets.push_back(target);
}

bool FakePlatform::startWindowMove(QWidget&)
{
    ++windowMoveRequests;
    return offersSystemMove;
}

std::optional<SaveTarget> FakePlatform::chooseSaveTarget(sign::ExportFormat chosen)
{
    // Recorded even when no answer is left and the dialog counts as cancelled.
    saveDialogRuns.push_back(chosen);
    if (saveDialogAnswers.empty())
        return std::nullopt;
    const std::optional<SaveTarget> answer = saveDialogAnswers.front();
    saveDialogAnswers.pop_front();
    return answer;
}

void FakePlatform::dragPicture(QWidget&, const sign::Bitmap& picture)
{
    draggedPictures.push_back(picture);
}
