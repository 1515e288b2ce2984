#include "cli/Batch.h"

#include "cli/SignMaker.h"
#include "sign/Errors.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace cli {

namespace {

enum Column { Face, Line1, Line2, Line3, Writing, Board, Background, Output, ColumnCount };
const std::array<const char*, ColumnCount> ColumnNames = {"face",    "line1", "line2",      "line3",
                                                          "writing", "board", "background", "output"};

// From this many rows on, a batch shows its progress.
constexpr std::size_t ProgressFrom = 20;

std::string trimmed(std::string_view text)
{
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string allColumnNames()
{
    std::string names;
    for (const char* name : ColumnNames)
        names += std::string(names.empty() ? "" : ",") + name;
    return names;
}

SignRequest rowRequest(const std::array<std::string, ColumnCount>& fields,
                       const std::optional<sign::ExportFormat>& format)
{
    SignRequest request;
    // Numbers and colours hold no blank, so blanks around them are only layout; the
    // lines and the file name are taken as written.
    const std::string face = trimmed(fields[Face]);
    if (face.empty())
        throw Failure("il manque le numéro du visage");
    request.face = parseFace(face);
    // The lines up to the last one written; the ones above it stay, empty or not.
    int count = 0;
    for (int i = 0; i < 3; ++i)
        if (!fields[Line1 + i].empty())
            count = i + 1;
    for (int i = 0; i < count; ++i)
        request.lines.push_back(parseLine(fields[Line1 + i], i + 1));
    checkLineCount(request);
    const auto colour = [&](Column column, const char* name) -> std::optional<sign::TColor> {
        const std::string text = trimmed(fields[column]);
        if (text.empty())
            return std::nullopt;
        return parseColour(text, name);
    };
    request.writing = colour(Writing, WritingName);
    request.board = colour(Board, BoardName);
    request.background = colour(Background, BackgroundName);
    request.output = fields[Output];
    if (request.output.empty())
        throw Failure("il manque le fichier à écrire (colonne output)");
    if (request.output == "-")
        throw Failure("un lot n'écrit pas sur la sortie standard : donnez un nom de fichier");
    request.format = outputFormat(format, request.output);
    return request;
}

// The progress of a long batch: on a terminal one line rewritten in place, elsewhere
// (a log) a line at each tenth.
class Progress {
public:
    Progress(std::FILE* err, std::size_t total)
        : err_(err), total_(total), shown_(total >= ProgressFrom), terminal_(isatty(fileno(err)) != 0)
    {
    }

    void done(std::size_t count)
    {
        if (!shown_)
            return;
        const std::size_t step = (total_ + 9) / 10;
        if (terminal_) {
            std::fprintf(err_, "\rPancarte %zu sur %zu", count, total_);
            drawn_ = true;
        } else if (count % step == 0 || count == total_) {
            std::fprintf(err_, "Pancarte %zu sur %zu\n", count, total_);
        }
        std::fflush(err_);
    }

    // Before any other line: the progress line is cleared first.
    void clear()
    {
        if (drawn_)
            std::fputs("\r\033[K", err_);
        drawn_ = false;
    }

private:
    std::FILE* err_;
    std::size_t total_;
    bool shown_;
    bool terminal_;
    bool drawn_ = false;
};

} // namespace

std::vector<BatchRow> parseBatch(std::string_view text, const std::optional<sign::ExportFormat>& format)
{
    const CsvText csv = readCsv(text, csvSeparator(text));
    if (csv.records.empty() || (csv.unterminatedQuoteLine && *csv.unterminatedQuoteLine == 1))
        throw Failure("le fichier est vide : il faut une ligne d'en-tête, " + allColumnNames()
                      + ", puis une ligne par pancarte");

    // The header: which field holds which column.
    const CsvRecord& header = csv.records.front();
    std::array<std::optional<std::size_t>, ColumnCount> where;
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string name = lower(trimmed(header.fields[i]));
        const auto known = std::find_if(ColumnNames.begin(), ColumnNames.end(),
                                        [&](const char* column) { return name == column; });
        if (known == ColumnNames.end())
            throw Failure("la colonne « " + header.fields[i] + " » de l'en-tête est inconnue (colonnes : "
                          + allColumnNames() + ")");
        std::optional<std::size_t>& slot = where[std::size_t(known - ColumnNames.begin())];
        if (slot)
            throw Failure("la colonne « " + name + " » est deux fois dans l'en-tête");
        slot = i;
    }
    for (Column required : {Face, Output})
        if (!where[required])
            throw Failure(std::string("l'en-tête n'a pas de colonne « ") + ColumnNames[required]
                          + " » (colonnes : " + allColumnNames() + ")");

    std::vector<BatchRow> rows;
    for (std::size_t r = 1; r < csv.records.size(); ++r) {
        const CsvRecord& record = csv.records[r];
        BatchRow row;
        row.line = record.line;
        try {
            if (record.fields.size() > header.fields.size())
                throw Failure(std::to_string(record.fields.size()) + " champs pour "
                              + std::to_string(header.fields.size())
                              + " colonnes (une virgule dans un texte s'écrit entre guillemets)");
            // A record cut short leaves its last columns empty.
            std::array<std::string, ColumnCount> fields;
            for (std::size_t c = 0; c < ColumnCount; ++c)
                if (where[c] && *where[c] < record.fields.size())
                    fields[c] = record.fields[*where[c]];
            row.request = rowRequest(fields, format);
        } catch (const Failure& failure) {
            row.problem = failure.what();
        }
        rows.push_back(std::move(row));
    }
    if (csv.unterminatedQuoteLine) {
        BatchRow row;
        row.line = *csv.unterminatedQuoteLine;
        row.problem = "un guillemet ouvert ici n'est jamais fermé : cette ligne et les suivantes sont ignorées";
        rows.push_back(std::move(row));
    }
    return rows;
}

int runBatch(const std::string& fileName, const std::optional<sign::ExportFormat>& format, const SignMaker& maker,
             std::FILE* err)
{
    std::ifstream file(fileName, std::ios::binary);
    std::ostringstream text;
    if (!file || !(text << file.rdbuf())) {
        std::fprintf(err, "vesk-mivalys2-sign : %s\n", sign::openError(fileName, errno).message().c_str());
        return 1;
    }
    std::vector<BatchRow> rows;
    try {
        rows = parseBatch(text.str(), format);
    } catch (const Failure& failure) {
        std::fprintf(err, "vesk-mivalys2-sign : %s : %s\n", fileName.c_str(), failure.what());
        return 1;
    }

    Progress progress(err, rows.size());
    std::size_t made = 0, failed = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BatchRow& row = rows[i];
        std::string problem = row.problem;
        if (row.request) {
            try {
                maker.make(*row.request);
            } catch (const std::exception& failure) {
                // Ours (Failure) and the window's (sign::Exception) carry the French text.
                problem = failure.what();
            }
        }
        if (problem.empty()) {
            ++made;
        } else {
            ++failed;
            progress.clear();
            std::fprintf(err, "%s, ligne %d : %s\n", fileName.c_str(), row.line, problem.c_str());
        }
        progress.done(i + 1);
    }
    progress.clear();
    std::fprintf(err, "%s : %zu pancarte%s faite%s, %zu en échec\n", fileName.c_str(), made, made > 1 ? "s" : "",
                 made > 1 ? "s" : "", failed);
    return failed == 0 ? 0 : 2;
}

} // namespace cli
