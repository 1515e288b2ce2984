#include "server/RequestLog.h"

#include "server/LogWriter.h"
#include "server/UrlText.h"

#include <cstdio>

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

} // namespace server
