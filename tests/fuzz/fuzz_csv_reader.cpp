// libFuzzer target for the batch files' CSV reader: any bytes, with limits chosen by
// the first two bytes, must read into the same records (or the same refusal) whether
// they arrive whole or in pieces of any size; no record may hold more than the limits
// let in; and records written back as CSV must read back the same.
#include "cli/CsvReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Outcome {
    std::vector<cli::CsvRecord> records;
    std::optional<cli::CsvLine> unterminatedQuoteLine;
    char separator = 0;
    bool refused = false;
    cli::CsvLimitError::Kind kind{};
    cli::CsvLine line = 0;
    bool quoteOpen = false;
};

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "CSV reader: %s\n", what);
        std::abort();
    }
}

// `text` in pieces of `piece` bytes (0: whole).
Outcome read(std::string_view text, std::size_t piece, cli::CsvLimits limits)
{
    cli::CsvReader reader(limits);
    Outcome out;
    const auto take = [&] {
        for (cli::CsvRecord& record : reader.takeRecords())
            out.records.push_back(std::move(record));
    };
    try {
        const std::size_t step = piece == 0 ? text.size() : piece;
        for (std::size_t at = 0; at < text.size(); at += step) {
            reader.read(text.substr(at, step));
            take();
        }
        reader.finish();
        take();
    } catch (const cli::CsvLimitError& e) {
        out.refused = true;
        out.kind = e.kind;
        out.line = e.line;
        out.quoteOpen = e.quoteOpen;
        // What came before a refusal depends on where the pieces ended; only the
        // refusal itself is compared.
        out.records.clear();
        return out;
    }
    out.unterminatedQuoteLine = reader.unterminatedQuoteLine();
    out.separator = reader.separator();
    return out;
}

bool sameRecords(const std::vector<cli::CsvRecord>& a, const std::vector<cli::CsvRecord>& b, bool lines)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].fields != b[i].fields || (lines && a[i].line != b[i].line))
            return false;
    return true;
}

std::string written(const std::vector<cli::CsvRecord>& records, char separator)
{
    // A byte order mark first, so that a first field starting with one keeps it.
    std::string text = "\xEF\xBB\xBF";
    for (const cli::CsvRecord& record : records) {
        for (std::size_t i = 0; i < record.fields.size(); ++i) {
            if (i > 0)
                text += separator;
            text += '"';
            for (const char c : record.fields[i])
                text += c == '"' ? std::string("\"\"") : std::string(1, c);
            text += '"';
        }
        text += '\n';
    }
    return text;
}

// The records as CSV that reads them back: the reader tells the separator from the
// first line, quotes included, so a first record of one field holding a semicolon and
// no comma makes the semicolon the separator.
std::string written(const std::vector<cli::CsvRecord>& records)
{
    std::string text = written(records, ',');
    const std::string_view first = std::string_view(text).substr(3, text.find('\n') - 3);
    if (first.find(',') == std::string_view::npos && first.find(';') != std::string_view::npos)
        text = written(records, ';');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t piece = 1 + data[0] % 32;
    const cli::CsvLimits limits{std::size_t(8) + std::size_t(data[1]) * 16, std::size_t(1) + data[1] % 40};
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const Outcome whole = read(text, 0, limits);
    const Outcome pieces = read(text, piece, limits);
    require(whole.refused == pieces.refused, "a refusal depends on the pieces");
    if (whole.refused) {
        require(whole.kind == pieces.kind && whole.line == pieces.line && whole.quoteOpen == pieces.quoteOpen,
                "a refusal differs with the pieces");
    } else {
        require(sameRecords(whole.records, pieces.records, true), "records differ with the pieces");
        require(whole.unterminatedQuoteLine == pieces.unterminatedQuoteLine, "an unclosed quote differs");
        require(whole.separator == pieces.separator, "the separator differs");
        require(whole.records.size() <= limits.maxRecords, "more records than the limit");
        int line = 0;
        for (const cli::CsvRecord& record : whole.records) {
            require(!record.fields.empty(), "a record without fields");
            require(record.line > line, "records out of line order");
            line = record.line;
            std::size_t bytes = record.fields.size() - 1;
            for (const std::string& field : record.fields)
                bytes += field.size();
            require(bytes <= limits.maxRecordBytes, "a record beyond the byte limit");
        }
    }

    // Written back with every field quoted, the records of the text read back the same.
    const cli::CsvLimits roomy{std::size_t(1) << 30, std::size_t(1) << 30};
    const Outcome all = read(text, 0, roomy);
    if (!all.refused) {
        const Outcome again = read(written(all.records), piece, roomy);
        require(!again.refused && sameRecords(all.records, again.records, false), "records do not read back");
    }
    return 0;
}
