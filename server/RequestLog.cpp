#include "server/RequestLog.h"

#include "server/UrlText.h"

#include <unistd.h>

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

void writeLogLine(const std::string& line)
{
    // A log that cannot be written loses the line; the answer goes on.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

} // namespace server
