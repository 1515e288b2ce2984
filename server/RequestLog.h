#pragma once
// One line per request on standard error: method, target, status, bytes of the body
// sent, milliseconds from the request's arrival to the answer's end.
//   GET /signe/22/Salut.png 200 968 1.4
#include <cstddef>
#include <string>
#include <string_view>

namespace server {

// The most of a target a line shows.
inline constexpr std::size_t LoggedTargetBytes = 512;

// The line, ending with a line break. Method and target are shown as printable ASCII
// (any other byte as %XX, a long target cut), so that no request can write a control
// sequence or a forged line into the log.
std::string requestLogLine(std::string_view method, std::string_view target, int status, std::size_t bytes,
                           double milliseconds);

// Hands the line to standard error's writer (LogWriter): lines of several threads never
// mix, and a log that is not read never holds up the caller.
void writeLogLine(std::string_view line) noexcept;
// A message of the program's own (its start, its stop): queued like a request's line,
// then waited for a moment, so that a message said just before the program ends is
// written, and a log that is not read delays the program by that moment at most.
void writeMessageLine(std::string_view line) noexcept;

} // namespace server
