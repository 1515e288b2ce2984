/*
 * Builds one French sentence saying why no window could open, from the first cause that fits.
 */
#include "app/NoWindow.h"

namespace {

std::string quoted(const std::string& text) { return "« " + text + " »"; }

} // namespace

std::string noWindowText(const NoWindowCause& cause)
{
    std::string reason;
    // The order matters: past the second test at least one display is set, so an empty DISPLAY
    // means Wayland. Platform "wayland" with only DISPLAY ":0" set names wayland-0, the usual
    // default socket.
    if (cause.pluginMissing)
        reason = "le module d'affichage " + quoted(cause.platform) + " de Qt est introuvable";
    else if (cause.display.empty() && cause.waylandDisplay.empty())
        reason = "aucun affichage n'est indiqué (DISPLAY et WAYLAND_DISPLAY sont vides) ; lancez-le depuis "
                 "une session graphique";
    else if (cause.platform.starts_with("wayland") || cause.display.empty())
        reason = "l'affichage Wayland " + quoted(cause.waylandDisplay.empty() ? "wayland-0" : cause.waylandDisplay)
                 + " ne répond pas";
    else
        reason = "l'affichage " + quoted(cause.display) + " ne répond pas";
    return "Vesk-Mivalys2 ne peut pas ouvrir de fenêtre : " + reason + ".\n";
}
