#pragma once
#include "cli/CsvReader.h"
#include "cli/SignRequest.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace cli {

class SignMaker;

// A batch file read and checked: one entry per record after the header, each either a
// sign to make or the reason it cannot be made, with the line it starts on.
struct BatchRow {
    int line = 0;
    std::optional<SignRequest> request; // the sign, when it can be made
    std::string problem;                // otherwise what is wrong with it
};

// The batch file's text, its header mapped by name (face, line1, line2, line3, writing,
// board, background, output, in any order; face and output required). `format`, when
// given, serves every row instead of its output's extension. Failure when the header
// cannot be used: nothing is made then.
std::vector<BatchRow> parseBatch(std::string_view text, const std::optional<sign::ExportFormat>& format);

// Makes every sign of the batch file that can be made, reporting each failed row on
// `err` with the file's name and the row's line, a progress line for long batches and
// a summary at the end. Returns the exit code: 0 all made, 1 the file cannot be used,
// 2 some rows failed.
int runBatch(const std::string& fileName, const std::optional<sign::ExportFormat>& format, const SignMaker& maker,
             std::FILE* err);

} // namespace cli
