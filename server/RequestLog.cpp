/*
 * Builds the log's lines and hands them to the shared writer of standard error. Request lines are
 * composed as strings; the library's messages and internal failures are formatted in fixed buffers
 * on the stack, so that composing them needs no std::string when memory has run out.
 */
#include "server/RequestLog.h"

#include "server/LogWriter.h"
#include "server/UrlText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace server {

std::string requestLogLine(std::string_view method, std::string_view target, int status, std::size_t bytes,
                           double milliseconds)
{
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, " %d %zu %.1f\n", status, bytes, milliseconds);
    std::string line = shownInMessage(method.empty() ? std::string_view("-") : method, 16);
    line += ' ';
    // A space would split the target into two fields.
    for (char c : shownInMessage(target.empty() ? std::string_view("-") : target, LoggedTargetBytes))
        line += c == ' ' ? std::string_view("%20") : std::string_view(&c, 1);
    // The target was cut before its spaces became %20, so the field can exceed LoggedTargetBytes.
    line += numbers;
    return line;
}

void writeLogLine(std::string_view line) noexcept { standardErrorLog().add(line); }

void writeMessageLine(std::string_view line) noexcept
{
    LogWriter& log = standardErrorLog();
    log.add(line);
    log.flush(LogWriter::FlushLimit);
}

void writeLibraryMessage(void* quiet, const char* format, va_list arguments) noexcept
{
    if (*static_cast<const bool*>(quiet))
        return;
    static constexpr char Prefix[] = "vesk-mivalys2-server : libmicrohttpd : ";
    char line[600];
    std::memcpy(line, Prefix, sizeof Prefix - 1);
    // The size given is one less than the room left, which keeps a byte for the line break added
    // below. vsnprintf returns the length the whole text would have had, or a negative value on
    // error: the clamp brings it back to what was written.
    const int written = std::vsnprintf(line + sizeof Prefix - 1, sizeof line - sizeof Prefix, format, arguments);
    std::size_t size = sizeof Prefix - 1 + std::size_t(std::clamp(written, 0, int(sizeof line - sizeof Prefix - 1)));
    if (line[size - 1] != '\n')
        line[size++] = '\n';
    writeLogLine(std::string_view(line, size));
}

void logFailure(const char* where) noexcept
{
    char line[160];
    const int size = std::snprintf(line, sizeof line, "vesk-mivalys2-server : %s : échec interne (mémoire épuisée ?)\n",
                                   where);
    writeLogLine(std::string_view(line, std::size_t(std::clamp(size, 0, int(sizeof line - 1)))));
}

} // namespace server
