#pragma once
#include "sign/Color.h"
#include "sign/ImageWriters.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A failure the user can mend, in French, ready to be shown after the row or the
// command it concerns.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One sign as the command is asked for it: what a user would pick, type and choose in
// the window, and where its file goes.
struct SignRequest {
    int face = 0;
    // The sign's lines from the top, at most as many as the face's layout shows; the
    // others stay empty.
    std::vector<QString> lines;
    // nullopt: the reset's colour (black writing, white board, button-face background).
    std::optional<sign::TColor> writing;
    std::optional<sign::TColor> board;
    std::optional<sign::TColor> background;
    sign::ExportFormat format = sign::ExportFormat::Png;
    // A file name, or "-" for standard output.
    std::string output;
};

// How many characters an edit box of the window takes (UTF-16 code units).
inline constexpr int LineMaxLength = 23;

// "05", "5", "22": a face of the sheet (01–16, 20–27).
int parseFace(std::string_view text);
// How many lines the face's layout shows: 2 (01–16) or 3 (20–27).
int linesShown(int face);
// "#RRGGBB" (either case), as an explicit colour. `what` names the colour in the message.
sign::TColor parseColour(std::string_view text, const char* what);
// "gif", "png", "jpg" (or "jpeg"), "bmp", in either case.
sign::ExportFormat parseFormat(std::string_view name);
// The format a file name's extension names, nullopt when it names none.
std::optional<sign::ExportFormat> formatFromExtension(std::string_view path);
// The format a sign is written in: the one chosen, or else the one its output file's
// extension names; a failure when there is neither.
sign::ExportFormat outputFormat(std::optional<sign::ExportFormat> chosen, const std::string& output);
// A line as the window's edit box would hold it: UTF-8, at most 23 characters, on one
// line. `number` (1–3) names it in the message.
QString parseLine(std::string_view text, int number);
// Refuses more lines than the face's layout shows.
void checkLineCount(const SignRequest& request);

// The names the messages give the three colours, as on the window's buttons.
inline constexpr const char* WritingName = "de l'écriture";
inline constexpr const char* BoardName = "du fond de la pancarte";
inline constexpr const char* BackgroundName = "du fond de l'image";

} // namespace cli
