/*
 * Runs the platform's colour chooser on a copy of the custom colours, so cancelling changes
 * neither member.
 */
#include "ui/TColorDialog.h"

#include "ui/Platform.h"

bool TColorDialog::Execute(Platform& platform)
{
    std::array<sign::TColor, 16> custom = CustomColors;
    const std::optional<sign::TColor> chosen = platform.runColorDialog(Color, custom);
    if (!chosen)
        return false;
    Color = *chosen;
    CustomColors = custom;
    return true;
}
