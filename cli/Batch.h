#pragma once
#include "cli/BatchRows.h"
#include "cli/CsvReader.h"

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace cli {

class SignMaker;

// The next bytes of a batch file into `buffer` (at most `size`), 0 at its end.
using ByteSource = std::function<std::size_t(char* buffer, std::size_t size)>;

// How much a batch file may hold: a line (a record) of at most 1 MiB, and at most
// 100 000 signs after the header.
inline constexpr CsvLimits BatchLimits{std::size_t(1) << 20, 100000 + 1};

// A batch file read as it comes and made into rows. Failure when it cannot be used at
// all (empty, a header that cannot be used, beyond `limits`): nothing is made then.
// What the source throws goes through.
std::vector<BatchRow> readBatch(const ByteSource& source, const BatchRules& rules,
                                const CsvLimits& limits = BatchLimits);

struct BatchOptions {
    // The batch file; "-": standard input.
    std::string file;
    BatchRules rules;
    // The folder the outputs are named from; empty: the batch file's own folder (the
    // working folder for standard input).
    std::string outDir;
};

// Makes every sign of the batch file that can be made with `maker`, never replacing a
// face it reads, reporting each failed row on `err` with the file's name and the row's
// line, a progress line for long batches and a summary at the end. Only a regular file
// or standard input is read (a folder, a device or a FIFO is refused at once). Returns
// the exit code: 0 all made, 1 the file cannot be used, 2 some rows failed.
int runBatch(const BatchOptions& options, const SignMaker& maker, std::FILE* err);

} // namespace cli
