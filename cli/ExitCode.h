#pragma once
// What the command's exit code says, for every way it ends.
#include "sign/SignOrder.h"

namespace cli {

enum class ExitCode : int {
    AllMade = 0,    // every sign asked for was made (or --help, --version)
    Unusable = 1,   // a usage error, or a batch file that cannot be used: nothing is made
    SomeFailed = 2, // a sign at least could not be made
};

// A refused order on the command line is a usage error, whatever its reason: nothing is
// made. (In a batch, the row alone fails, and the batch ends with SomeFailed.)
constexpr ExitCode exitCodeFor(sign::OrderReason) { return ExitCode::Unusable; }

constexpr int code(ExitCode exit) { return static_cast<int>(exit); }

} // namespace cli
