#pragma once
#include "sign/Errors.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// A line of a CSV text, from 1. Blank lines cost nothing to read, so a text may hold
// more of them than an int counts.
using CsvLine = std::int64_t;

// One record of a CSV text and the line of the text it starts on.
struct CsvRecord {
    CsvLine line = 0;
    std::vector<std::string> fields;
};

// What a CSV text may hold, so that what reading it costs has a bound whatever the
// text: a record's bytes before the line feed that ends it (its line, or its lines
// when a quoted field holds line breaks) and the number of records.
struct CsvLimits {
    std::size_t maxRecordBytes = std::size_t(1) << 20;
    std::size_t maxRecords = 100001;
};

// A text beyond its limits, with the French text of the batch file it is read as.
// Nothing of it should be used.
class CsvLimitError : public sign::Refused {
public:
    enum class Kind { RecordTooLong, TooManyRecords };
    CsvLimitError(Kind kind, CsvLine line, bool quoteOpen, const CsvLimits& limits);
    Kind kind;
    CsvLine line;   // where the record beyond the limit starts
    bool quoteOpen; // a quoted field was still open there
};

// Reads a CSV text as it arrives, in pieces of any size, into records as RFC 4180 has
// them: fields split at the separator, a field in double quotes may hold separators,
// line breaks and doubled quotes; lines end in LF or CRLF. A leading UTF-8 byte order
// mark and blank lines are skipped. The separator is told by the first line that is not
// blank (the header): a comma, or a semicolon when that line holds semicolons and no
// comma (a spreadsheet set to French writes those). Only the record being read is
// held, never the whole text.
class CsvReader {
public:
    explicit CsvReader(CsvLimits limits = {});

    // The next bytes of the text. CsvLimitError when they take it beyond its limits.
    void read(std::string_view bytes);
    // The text has ended.
    void finish();
    // The records completed so far and not yet taken.
    std::vector<CsvRecord> takeRecords();

    // The separator, once the first line that is not blank is read (or the text has
    // ended).
    char separator() const { return separator_; }
    // After finish(): the line where a quoted field opens that never closes; the text
    // from there on makes no record.
    std::optional<CsvLine> unterminatedQuoteLine() const { return unterminatedQuoteLine_; }

private:
    void takeOpeningLine();
    void start(std::string_view header);
    void parse(std::string_view bytes);
    void endField();
    void endRecord();

    CsvLimits limits_;
    // Before the separator is known: the line so far, which may be the header.
    std::string openingLine_;
    bool atTextStart_ = true; // where a byte order mark may be
    bool started_ = false;
    char separator_ = ',';

    std::vector<CsvRecord> done_;
    std::size_t recordsSeen_ = 0;
    CsvRecord record_;
    std::string field_;
    std::size_t recordBytes_ = 0;
    bool quotedField_ = false; // the current field began with a quote
    bool inQuotes_ = false;
    bool quotePending_ = false; // a quote inside quotes, whose meaning the next byte tells
    CsvLine line_ = 1;
    std::optional<CsvLine> unterminatedQuoteLine_;
};

} // namespace cli
