/*
 * Turns the command line into one Arguments value that says what to do: show the help, show the
 * version, make one sign or run a batch. The words are first gathered into a Given, without regard
 * to how they combine; parseArguments then picks the mode, and batchOptions or oneSign checks the
 * combination and converts the values. A misuse found here is thrown as a Failure with a French
 * message for the user, so a result that comes back has passed these checks. Nothing here opens
 * the batch file or writes an image.
 */
#include "cli/Arguments.h"

#include "cli/ShownText.h"
#include "sign/OptionReader.h"

#include <map>

#ifndef VESK_VERSION
// Stands in when the build defines no version. It has to be a string literal, because versionText
// joins it to its neighbours at compile time.
#define VESK_VERSION "?"
#endif

namespace cli {

namespace {

// Every option but --help, --version and --allow-any-path takes a value, as
// "--option value" or "--option=value".
const sign::OptionNames Options{
    {"--face", "--line", "--writing", "--board", "--background", "--format", "--scale", "--faces", "-o", "--batch", "--out-dir"},
    {"--allow-any-path"}};

// The options as given: the last value of each, --line excepted, which adds a line each
// time.
struct Given {
    bool help = false, version = false, anyPath = false;
    std::map<std::string, std::string> values;
    std::vector<std::string> lines;

    // True for an option given with an empty value too, which is why callers test emptiness
    // separately. It is false for --line and the flags, as they are not kept in the map.
    bool has(const char* option) const { return values.count(option) != 0; }
    // Throws std::out_of_range for an option that was not given, so call has() first.
    const std::string& operator[](const char* option) const { return values.at(option); }
};

// Goes through the options in order and sorts them into flags, lines and values. Only the form of
// each is judged here; whether they go together is left to the functions below.
Given readGiven(const std::vector<std::string>& args)
{
    Given given;
    for (sign::GivenOption& option : sign::readOptions(args, Options, quoted)) {
        if (option.name == "--help") {
            // The loop goes on after --help or --version, so a fault in a later option is still
            // reported instead of the help.
            given.help = true;
        } else if (option.name == "--version") {
            given.version = true;
        } else if (option.name == "--allow-any-path") {
            // A flag written with a value is refused rather than ignored: --allow-any-path=non
            // would otherwise switch on what the user meant to refuse.
            if (option.value)
                throw Failure("l'option --allow-any-path ne prend pas de valeur");
            given.anyPath = true;
        } else {
            // A name is used as it is checked: none holds a control character, which a
            // terminal would act on when a message shows it. A line may hold a tab, as
            // the window's boxes take one.
            if (const auto control = firstControlCharacter(*option.value, option.name == "--line"))
                throw Failure("la valeur de " + option.name + " contient un caractère de contrôle (" + *control + ")");
            // Lines are appended, since their order is their place on the sign, while other
            // options overwrite: --scale 2 --scale 3 leaves 3.
            if (option.name == "--line")
                given.lines.push_back(*option.value);
            else
                given.values[option.name] = *option.value;
        }
    }
    return given;
}

// Expects --batch to be present, which parseArguments checks before calling. Options that describe
// a single sign are refused, not silently dropped. The message names the first one in this list's
// order, not the command line's: -o x.png --face 05 is blamed on --face.
BatchOptions batchOptions(const Given& given)
{
    for (const char* option : {"--face", "--writing", "--board", "--background", "-o"})
        if (given.has(option))
            throw Failure(std::string("--batch ne se combine pas avec ") + option
                          + " : le fichier de lot donne chaque pancarte");
    // Lines need a test of their own because they are kept outside the map that has() looks in.
    if (!given.lines.empty())
        throw Failure("--batch ne se combine pas avec --line : le fichier de lot donne chaque pancarte");
    BatchOptions batch;
    batch.file = given["--batch"];
    if (batch.file.empty())
        throw Failure("--batch attend un fichier (ou « - » pour l'entrée standard)");
    // The format is converted at once, so a wrong name fails before any sign is made; the scale is
    // passed on as the text that was typed.
    if (given.has("--format"))
        batch.rules.format = parseFormat(given["--format"]);
    if (given.has("--scale"))
        batch.rules.scale = given["--scale"];
    batch.rules.anyPath = given.anyPath;
    // An empty folder is an error when the option is given, so an outDir left at its initial value
    // means that the option was absent.
    if (given.has("--out-dir")) {
        batch.outDir = given["--out-dir"];
        if (batch.outDir.empty())
            throw Failure("--out-dir attend un dossier");
    }
    return batch;
}

// Checks run from misplaced options to missing ones, and only then are values converted, so the
// first message concerns the shape of the command. The order is filled in step by step, and
// requestFor turns it into the result once the format is known.
SignRequest oneSign(const Given& given)
{
    // One sign's file is named by the one who types the command: it goes where -o says.
    if (given.has("--out-dir"))
        throw Failure("--out-dir ne sert qu'avec --batch : -o écrit le fichier tel qu'il est nommé");
    if (given.anyPath)
        throw Failure("--allow-any-path ne sert qu'avec --batch : -o écrit le fichier tel qu'il est nommé");
    if (!given.has("--face"))
        throw Failure("il manque --face : le numéro du visage (01 à 16, 20 à 27)");
    if (!given.has("-o"))
        throw Failure("il manque -o : le fichier à écrire (ou « - » pour la sortie standard)");

    sign::SignOrder order;
    order.face = given["--face"];
    // Lines are numbered from 1 for decodedLine, as a user counts them: the second --line is
    // passed with 2.
    for (std::size_t i = 0; i < given.lines.size(); ++i)
        order.lines.push_back(decodedLine(given.lines[i], int(i + 1)));
    // Pairs each option with the colour it sets, so that one loop serves all three. A colour not
    // given keeps the value that SignOrder starts with.
    const std::pair<const char*, sign::ColourRole> colours[] = {{"--writing", sign::ColourRole::Writing},
                                                                {"--board", sign::ColourRole::Board},
                                                                {"--background", sign::ColourRole::Background}};
    for (const auto& [option, role] : colours)
        if (given.has(option))
            sign::colourOf(order, role) = parseColour(given[option], role);
    if (given.has("--scale"))
        order.scale = given["--scale"];
    const std::string output = given["-o"];
    if (output.empty())
        throw Failure("-o attend un nom de fichier (ou « - » pour la sortie standard)");
    // Stays empty without --format, in which case outputFormat has only the file name to go by, as
    // with -o salut.png. Standard output has no name with an extension, so "-" is refused unless a
    // format is given.
    std::optional<sign::ExportFormat> chosen;
    if (given.has("--format"))
        chosen = parseFormat(given["--format"]);
    else if (output == "-")
        throw Failure("avec -o - il faut --format : gif, png, jpg, bmp ou webp");
    order.format = outputFormat(chosen, output);
    return requestFor(order, output);
}

} // namespace

// The order of the tests sets the precedence: help, then version, then batch, then a single sign.
// With no arguments at all it falls through to oneSign, which fails on the missing --face.
Arguments parseArguments(const std::vector<std::string>& args)
{
    const Given given = readGiven(args);
    Arguments out;
    // Returns before any check of combinations, so --help works beside an otherwise incomplete
    // command; when both are given, help wins.
    if (given.help || given.version) {
        out.mode = given.help ? Arguments::Mode::Help : Arguments::Mode::Version;
        return out;
    }
    // Read before the modes part, because both a batch and a single sign use the folder of faces.
    if (given.has("--faces")) {
        out.facesDir = given["--faces"];
        if (out.facesDir.empty())
            throw Failure("--faces attend un dossier");
    }
    if (given.has("--batch")) {
        out.mode = Arguments::Mode::Batch;
        out.batch = batchOptions(given);
        return out;
    }
    out.mode = Arguments::Mode::Single;
    out.sign = oneSign(given);
    return out;
}

// The raw string is printed exactly as laid out here, line breaks and indents included, and ends
// at the first closing parenthesis followed directly by a double quote, so the text must not
// contain that pair. The options and defaults it describes are not derived from the code: a change
// to the option table or to the checks above has to be made here as well.
std::string helpText()
{
    return R"(Utilisation :
  vesk-mivalys2-sign --face NN [--line TEXTE]... [--writing|--board|--background #RRGGBB]...
                     [--format FORMAT] [--scale N] [--faces DOSSIER] -o FICHIER
  vesk-mivalys2-sign --batch LOT.csv [--format FORMAT] [--scale N] [--faces DOSSIER]
                     [--out-dir DOSSIER] [--allow-any-path]

Fait, sans ouvrir de fenêtre, la pancarte que Vesk-Mivalys2 enregistrerait pour le
même visage, les mêmes lignes et les mêmes couleurs, octet pour octet.

  --face NN              le visage de la planche : 01 à 16 (pancarte de 2 lignes)
                         ou 20 à 27 (pancarte de 3 lignes)
  --line TEXTE           une ligne de la pancarte, de haut en bas, 23 caractères au
                         plus (un émoji compte pour deux, comme dans la fenêtre) ;
                         une option par ligne, pas plus que la pancarte n'en a
  --writing #RRGGBB      la couleur de l'écriture (noir par défaut)
  --board #RRGGBB        la couleur du fond de la pancarte (blanc par défaut)
  --background #RRGGBB   la couleur du fond de l'image (gris des boutons par défaut)
  --format FORMAT        gif, png, jpg, bmp ou webp ; par défaut, l'extension du
                         fichier
  --scale N              l'agrandissement, de 1 à 4 : chaque pixel devient un carré
                         de N × N pixels, sans flou (1 par défaut : 132 × 122)
  --faces DOSSIER        le dossier des visages 01.bmp à 27.bmp (par défaut Faces/
                         du dossier courant s'il existe, sinon les visages installés)
  -o FICHIER             le fichier à écrire, tel qu'il est nommé, remplacé seulement
                         par un fichier complet ; « - » : la sortie standard (avec
                         --format)
  --batch LOT.csv        une pancarte par ligne du fichier LOT.csv ; « - » : l'entrée
                         standard
  --out-dir DOSSIER      le dossier où le lot écrit ses fichiers (par défaut celui du
                         fichier de lot, ou le dossier courant pour l'entrée standard)
  --allow-any-path       permet aux fichiers d'un lot d'être nommés n'importe où
                         (chemin absolu, .., lien qui sort du dossier) : seulement
                         pour un lot que vous avez écrit ou que vous avez relu
  -h, --help             cette aide
  --version              la version

Le fichier de lot commence par une ligne d'en-tête qui nomme ses colonnes :
  face,line1,line2,line3,writing,board,background,output,scale
(face et output sont obligatoires ; une colonne absente ou un champ vide donne une
ligne vide, la couleur par défaut ou l'agrandissement de --scale). Les champs qui contiennent une virgule ou des
guillemets s'écrivent entre guillemets, les guillemets doublés ; le point-virgule sert
de séparateur si l'en-tête n'a pas de virgule. Le texte est en UTF-8, sans caractère de
contrôle (une ligne de la pancarte peut contenir une tabulation).

Un lot vient souvent d'ailleurs ; il est lu avec des limites. Il faut un fichier
ordinaire ou l'entrée standard (un dossier, un périphérique ou un tube nommé est
refusé aussitôt) ; une ligne du fichier fait au plus 1 Mio et un lot a au plus
100 000 pancartes, sinon rien n'est fait. Les fichiers qu'il écrit sont nommés par
rapport au dossier du fichier de lot (ou à --out-dir) et restent dedans : un chemin
absolu, un .. ou un lien qui en sort est refusé, sauf avec --allow-any-path. Un lot ne
remplace jamais le fichier de lot lui-même ni un visage que lit la commande, et deux
lignes ne peuvent pas écrire le même fichier : la seconde est refusée. Chaque fichier
est écrit et vidé sur le disque avant de prendre son nom, un par un : une coupure en
cours de lot laisse chaque fichier entier, l'ancien ou le nouveau.

Une ligne fautive est signalée sur la sortie d'erreur avec son numéro (le texte du
fichier y est cité sans ses caractères de contrôle et coupé s'il est long), et les
autres pancartes sont faites quand même.

Un & souligne la lettre qui le suit, && écrit un &, comme dans la fenêtre.

Codes de sortie : 0 toutes les pancartes sont faites ; 1 erreur d'utilisation ou lot
inutilisable (rien n'est fait) ; 2 une pancarte au moins n'a pas pu être faite.

Exemples :
  vesk-mivalys2-sign --face 22 --line "Salut" --line "les amis" -o salut.png
  vesk-mivalys2-sign --face 05 --line "Bravo !" --board '#FFFF00' -o bravo.gif
  vesk-mivalys2-sign --batch reactions.csv --faces ~/Images/Vesk-Mivalys2/Faces
  vesk-mivalys2-sign --batch - --out-dir pancartes < reactions.csv
)";
}

std::string versionText() { return "vesk-mivalys2-sign (Vesk-Mivalys2) " VESK_VERSION "\n"; }

} // namespace cli
