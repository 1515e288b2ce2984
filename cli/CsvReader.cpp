#include "cli/CsvReader.h"

namespace cli {

namespace {

// "1 Mio", "1000 octets"
std::string bytesText(std::size_t bytes)
{
    if (bytes % (std::size_t(1) << 20) == 0)
        return std::to_string(bytes >> 20) + " Mio";
    return std::to_string(bytes) + " octets";
}

// "100 000": thousands apart, as French writes them.
std::string countText(std::size_t count)
{
    std::string digits = std::to_string(count);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, " ");
    return digits;
}

std::string limitText(CsvLimitError::Kind kind, CsvLine line, bool quoteOpen, const CsvLimits& limits)
{
    if (kind == CsvLimitError::Kind::RecordTooLong)
        return "la ligne " + std::to_string(line) + " dépasse " + bytesText(limits.maxRecordBytes)
               + ", la limite d'une ligne de lot"
               + (quoteOpen ? " (un guillemet ouvert dans cette ligne n'est peut-être jamais fermé)" : "");
    return "le lot a plus de " + countText(limits.maxRecords - 1) + " pancartes (la ligne "
           + std::to_string(line) + " est de trop) : c'est la limite d'un lot, partagez-le en plusieurs fichiers";
}

} // namespace

CsvLimitError::CsvLimitError(Kind kind, CsvLine line, bool quoteOpen, const CsvLimits& limits)
    : sign::Refused(limitText(kind, line, quoteOpen, limits)), kind(kind), line(line), quoteOpen(quoteOpen)
{
}

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

CsvReader::CsvReader(CsvLimits limits) : limits_(limits) { record_.line = 1; }

void CsvReader::read(std::string_view bytes)
{
    // The separator waits for the header, the first line that is not blank; a line
    // longer than a record may be tells it from its beginning, and is refused as it is
    // parsed. Each line before it is held until it is whole.
    const std::size_t cap = limits_.maxRecordBytes + ByteOrderMark.size() + 1;
    while (!started_) {
        const std::size_t room = cap - openingLine_.size();
        const std::size_t lineEnd = bytes.find('\n');
        if (lineEnd == std::string_view::npos && bytes.size() < room) {
            openingLine_.append(bytes);
            return;
        }
        const std::size_t take = lineEnd != std::string_view::npos && lineEnd < room ? lineEnd + 1 : room;
        openingLine_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        takeOpeningLine();
    }
    parse(bytes);
}

void CsvReader::finish()
{
    if (!started_)
        takeOpeningLine();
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

void CsvReader::takeOpeningLine()
{
    std::string held;
    held.swap(openingLine_);
    std::string_view text = held;
    if (atTextStart_ && text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    atTextStart_ = false;
    // A blank line holds no separator: it is only counted, whichever the separator.
    if (text == "\n" || text == "\r\n")
        parse(text);
    else
        start(text);
}

void CsvReader::start(std::string_view header)
{
    started_ = true;
    const std::string_view line = header.substr(0, header.find('\n'));
    separator_ = line.find(',') == std::string_view::npos && line.find(';') != std::string_view::npos ? ';' : ',';
    parse(header);
}

void CsvReader::parse(std::string_view bytes)
{
    for (const char c : bytes) {
        const bool endsRecord = c == '\n' && (!inQuotes_ || quotePending_);
        if (!endsRecord && ++recordBytes_ > limits_.maxRecordBytes)
            throw CsvLimitError(CsvLimitError::Kind::RecordTooLong, record_.line, inQuotes_, limits_);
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
            throw CsvLimitError(CsvLimitError::Kind::TooManyRecords, record_.line, false, limits_);
        done_.push_back(std::move(record_));
    }
    record_ = CsvRecord{};
    record_.line = line_;
    recordBytes_ = 0;
}

} // namespace cli
