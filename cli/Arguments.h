#pragma once
#include "cli/Batch.h"
#include "cli/SignRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace cli {

// What the command line asks for. Parsing needs no Qt application, so that a usage
// error, --help and --version answer at once.
struct Arguments {
    enum class Mode { Help, Version, Single, Batch };
    Mode mode = Mode::Help;
    // One sign (Mode::Single), checked: a face of the sheet, no more lines than it
    // shows, colours and a format.
    SignRequest sign;
    // Mode::Batch: the batch file ("-": standard input), a format for every row instead
    // of the extensions, the outputs' folder and whether they may go anywhere. Its
    // faces' folder is facesDir, as for one sign.
    BatchOptions batch;
    // The faces' folder; empty: Faces/ of the working folder.
    std::string facesDir;
};

// The arguments after the program's name. Failure with the reason of a usage error.
Arguments parseArguments(const std::vector<std::string>& args);

// The texts of --help and --version (UTF-8, ending with a line break).
std::string helpText();
std::string versionText();

} // namespace cli
