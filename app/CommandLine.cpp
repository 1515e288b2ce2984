/*
 * Answers --help or --version, whichever comes first among the arguments, writes the text to the
 * caller's stream and turns the success of that output into the exit code; other arguments are
 * passed over.
 */
#include "app/CommandLine.h"

#include <string_view>

namespace {

const char* const UsageText =
    "Utilisation : vesk-mivalys2 [--help | --version]\n"
    "\n"
    "Fabrique de pancartes d'émoticônes : un visage qui tient une pancarte d'une à trois\n"
    "lignes sur un fond de couleur, enregistrée en image de 132 × 122 pixels (GIF, PNG,\n"
    "JPEG ou BMP) sous le nom Image01 dans le dossier de travail. Les visages sont lus\n"
    "dans le dossier Faces du dossier de travail.\n"
    "\n"
    "  --help     affiche cette aide et quitte\n"
    "  --version  affiche la version et quitte\n"
    "\n"
    "Toute autre option est ignorée.\n";

// Whatever was printed must have reached its destination (a full disk, a closed pipe).
int finish(std::FILE* out)
{
    // fputs may only fill the buffer, so a failed write can first show at the flush; ferror also
    // catches an earlier one.
    return std::fflush(out) == 0 && !std::ferror(out) ? 0 : 1;
}

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out)
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        // The whole string must match: "--help=x" is skipped like an unknown option.
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            std::fputs(UsageText, out);
            return finish(out);
        }
        if (argument == "--version") {
            std::fputs("Vesk-Mivalys2 " VESK_VERSION "\n", out);
            return finish(out);
        }
    }
    return std::nullopt;
}
