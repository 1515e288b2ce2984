#include "cli/CsvReader.h"

namespace cli {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

CsvReader::CsvReader(CsvLimits limits) : limits_(limits) { record_.line = 1; }

void CsvReader::read(std::string_view bytes)
{
    if (!started_) {
        // The separator waits for the first line; a first line longer than a record may
        // be tells it from its beginning, and is refused as it is parsed.
        const std::size_t cap = limits_.maxRecordBytes + ByteOrderMark.size() + 1;
        const std::size_t room = cap - firstLine_.size();
        const std::size_t lineEnd = bytes.find('\n');
        if (lineEnd == std::string_view::npos && bytes.size() < room) {
            firstLine_.append(bytes);
            return;
        }
        const std::size_t take = lineEnd != std::string_view::npos && lineEnd < room ? lineEnd + 1 : room;
        firstLine_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        start();
    }
    parse(bytes);
}

void CsvReader::finish()
{
    if (!started_)
        start();
    if (quotePending_) {
        quotePending_ = false;
        inQuotes_ = false;
    }
    if (inQuotes_) {
        unterminatedQuoteLine_ = record_.line;
        return;
    }
    if (!field_.empty() || quotedField_ || !record_.fields.empty())
        endRecord();
}

std::vector<CsvRecord> CsvReader::takeRecords()
{
    std::vector<CsvRecord> out;
    out.swap(done_);
    return out;
}

void CsvReader::start()
{
    started_ = true;
    std::string first;
    first.swap(firstLine_);
    std::string_view text = first;
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    const std::string_view line = text.substr(0, text.find('\n'));
    separator_ = line.find(',') == std::string_view::npos && line.find(';') != std::string_view::npos ? ';' : ',';
    parse(text);
}

void CsvReader::parse(std::string_view bytes)
{
    for (const char c : bytes) {
        const bool endsRecord = c == '\n' && (!inQuotes_ || quotePending_);
        if (!endsRecord && ++recordBytes_ > limits_.maxRecordBytes)
            throw CsvLimitError(CsvLimitError::Kind::RecordTooLong, record_.line, inQuotes_);
        if (quotePending_) {
            quotePending_ = false;
            if (c == '"') {
                field_ += '"';
                continue;
            }
            // The quote closed the field's quoted part; this byte is read as outside it.
            inQuotes_ = false;
        } else if (inQuotes_) {
            if (c == '"') {
                quotePending_ = true;
            } else {
                if (c == '\n')
                    ++line_;
                field_ += c;
            }
            continue;
        }
        if (c == '"' && field_.empty() && !quotedField_) {
            inQuotes_ = quotedField_ = true;
        } else if (c == separator_) {
            endField();
        } else if (c == '\n') {
            ++line_;
            endRecord();
        } else if (c == '\r' && quotedField_) {
            // The CR of a CRLF after a closing quote.
        } else {
            field_ += c;
        }
    }
}

void CsvReader::endField()
{
    // An unquoted field's CR belongs to the line's CRLF.
    if (!quotedField_ && !field_.empty() && field_.back() == '\r')
        field_.pop_back();
    record_.fields.push_back(std::move(field_));
    field_.clear();
    quotedField_ = false;
}

void CsvReader::endRecord()
{
    endField();
    const bool blank = record_.fields.size() == 1 && record_.fields[0].empty();
    if (!blank) {
        if (++recordsSeen_ > limits_.maxRecords)
            throw CsvLimitError(CsvLimitError::Kind::TooManyRecords, record_.line, false);
        done_.push_back(std::move(record_));
    }
    record_ = CsvRecord{};
    record_.line = line_;
    recordBytes_ = 0;
}

} // namespace cli
