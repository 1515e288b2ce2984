#include "cli/CliPlatform.h"

#include "sign/Errors.h"

namespace {

// The window only reaches the clipboard from its save button, which the command never
// presses; should it ever, the clipboard is refused rather than replaced.
const char* const NoClipboardText = "pas de Presse-papiers en ligne de commande";

} // namespace

void CliPlatform::showErrorBox(const std::string& text) { errors.push_back(text); }

void CliPlatform::showInformationBox(const std::string&) {}

std::optional<sign::TColor> CliPlatform::runColorDialog(sign::TColor, std::array<sign::TColor, 16>&)
{
    return nextColour;
}

void CliPlatform::setClipboardImage(const sign::Bitmap&) { throw sign::clipboardOpenError(NoClipboardText); }

void CliPlatform::openTarget(const std::string&) {}

bool CliPlatform::startWindowMove(QWidget&) { return false; }
