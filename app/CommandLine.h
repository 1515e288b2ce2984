#pragma once
#include <cstdio>
#include <optional>

// The program reads no options, and hands none to Qt, so that no toolkit option
// (-geometry, -reverse, -style, ...) changes the window. The one exception, as a
// desktop program's users expect: --help prints a short usage and --version the
// version, in French, on `out`, before anything starts (no display is needed).
// Returns the exit code when the program ends there, nullopt when it runs.
std::optional<int> answerCommandLine(int argc, const char* const* argv, std::FILE* out);
