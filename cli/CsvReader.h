#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One record of a CSV text and the line of the text it starts on (from 1).
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields;
};

struct CsvText {
    std::vector<CsvRecord> records;
    // The line where a quoted field opens that never closes; the text from there on
    // makes no record.
    std::optional<int> unterminatedQuoteLine;
};

// The separator of a CSV text, told by its first line: a comma, or a semicolon when
// that line holds semicolons and no comma (a spreadsheet set to French writes those).
char csvSeparator(std::string_view text);

// Records as RFC 4180 has them: fields split at `separator`, a field in double quotes
// may hold separators, line breaks and doubled quotes; lines end in LF or CRLF. A
// leading UTF-8 byte order mark and blank lines are skipped.
CsvText readCsv(std::string_view text, char separator);

} // namespace cli
