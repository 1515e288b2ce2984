#pragma once
// One line per request on standard error: method, target, status, bytes of the body
// sent, milliseconds from the request's arrival to the answer's end.
//   GET /signe/22/Salut.png 200 968 1.4
#include <cstdarg>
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

// libmicrohttpd's own messages (a send that failed, a socket it could not accept...),
// as its logger: `quiet` points to a bool that silences them.
void writeLibraryMessage(void* quiet, const char* format, va_list arguments) noexcept;
// What a callback of the library says when it could not go on (memory ran out, most
// likely): `where` names what it was doing.
void logFailure(const char* where) noexcept;

} // namespace server
