#include "cli/CsvReader.h"

namespace cli {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view withoutByteOrderMark(std::string_view text)
{
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    return text;
}

} // namespace

char csvSeparator(std::string_view text)
{
    text = withoutByteOrderMark(text);
    const std::string_view first = text.substr(0, text.find('\n'));
    return first.find(',') == std::string_view::npos && first.find(';') != std::string_view::npos ? ';' : ',';
}

CsvText readCsv(std::string_view text, char separator)
{
    text = withoutByteOrderMark(text);
    CsvText out;
    CsvRecord record;
    std::string field;
    bool quotedField = false; // the current field began with a quote
    bool inQuotes = false;
    int line = 1;
    record.line = 1;

    const auto endField = [&] {
        // An unquoted field's CR belongs to the line's CRLF.
        if (!quotedField && !field.empty() && field.back() == '\r')
            field.pop_back();
        record.fields.push_back(std::move(field));
        field.clear();
        quotedField = false;
    };
    const auto endRecord = [&] {
        endField();
        const bool blank = record.fields.size() == 1 && record.fields[0].empty();
        if (!blank)
            out.records.push_back(std::move(record));
        record = CsvRecord{};
        record.line = line;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == '\n')
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == '"' && field.empty() && !quotedField) {
            inQuotes = quotedField = true;
        } else if (c == separator) {
            endField();
        } else if (c == '\n') {
            ++line;
            endRecord();
        } else if (c == '\r' && quotedField) {
            // The CR of a CRLF after a closing quote.
        } else {
            field += c;
        }
    }
    if (inQuotes) {
        out.unterminatedQuoteLine = record.line;
        return out;
    }
    if (!field.empty() || quotedField || !record.fields.empty())
        endRecord();
    return out;
}

} // namespace cli
