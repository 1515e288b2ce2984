#pragma once
#include "cli/CsvReader.h"
#include "cli/SignRequest.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace cli {

// One record of a batch file after its header: a sign to make or the reason it cannot
// be made, with the line it starts on.
struct BatchRow {
    CsvLine line = 0;
    std::optional<SignRequest> request; // the sign, when it can be made
    std::string problem;                // otherwise what is wrong with it
};

// What a batch file's rows may ask for.
struct BatchRules {
    // Serves every row instead of its output's extension.
    std::optional<sign::ExportFormat> format;
    // Serves every row whose scale field is empty or absent, as written (checked with
    // each row).
    std::optional<std::string> scale;
    // Outputs may be absolute names and climb out of the batch's folder with "..".
    bool anyPath = false;
};

// The longest output name a row may give, in bytes: the system's own limit on a path.
inline constexpr std::size_t OutputMaxBytes = 4095;

// A batch file's records made into rows. The header maps the columns by name (face,
// line1, line2, line3, writing, board, background, output, scale, in any order; face and
// output required); each record after it is checked as a whole: no field may hold a
// control character (the lines a tab excepted, as the window's boxes take one), the
// output is UTF-8, relative without ".." (unless anyPath) and not one that an earlier
// row names already. A row refused for any reason names no output: a later row may
// take its name.
class BatchRows {
public:
    explicit BatchRows(BatchRules rules);

    // Failure when the header cannot be used: nothing is made then.
    void readHeader(const CsvRecord& header);
    BatchRow readRow(const CsvRecord& record);

private:
    enum Column { Face, Line1, Line2, Line3, Writing, Board, Background, Output, Scale, ColumnCount };
    using Fields = std::array<std::string, ColumnCount>;

    // What is kept of an output's name, instead of a second copy of each (up to 4 KiB,
    // a hundred thousand times): its SHA-256, on which two names do not meet in
    // practice. The files written are told apart by their identity anyway.
    using OutputKey = std::array<std::uint8_t, 32>;

    SignRequest request(const Fields& fields);
    std::string checkedOutput(const std::string& output);
    void claimOutput(const std::string& output, CsvLine line);

    BatchRules rules_;
    std::size_t headerFields_ = 0;
    std::array<std::optional<std::size_t>, ColumnCount> where_;
    // Each output named so far by a row that can be made, as written without "." and
    // repeated slashes, by its key, and the line of that row.
    std::map<OutputKey, CsvLine> outputs_;
};

// "face,line1,line2,line3,writing,board,background,output,scale"
std::string allColumnNames();

} // namespace cli
