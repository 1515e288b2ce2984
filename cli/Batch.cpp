#include "cli/Batch.h"

#include "cli/BatchTargets.h"
#include "cli/ExitCode.h"
#include "cli/ShownText.h"
#include "cli/SignMaker.h"
#include "sign/Descriptor.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"
#include "sign/SaveFile.h"
#include "sign/ScaledWriters.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

const char* const Name = "vesk-mivalys2-sign";

// From this many rows on, a batch shows its progress.
constexpr std::size_t ProgressFrom = 20;
// How much of a batch file is read at a time.
constexpr std::size_t ReadPiece = std::size_t(64) << 10;

// The batch file held open, and which file it is when it is a regular one.
struct BatchInput {
    sign::Descriptor owned;
    int fd = -1;
    std::optional<sign::FileIdentity> identity;
};

// Only a regular file, or standard input whatever it is: a FIFO is opened without
// waiting for a writer and then refused, as a device or a folder is, at once.
BatchInput openBatchInput(const std::string& name)
{
    BatchInput input;
    if (name == "-") {
        input.fd = STDIN_FILENO;
    } else {
        input.owned = sign::Descriptor(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (!input.owned.valid())
            throw sign::openError(name, errno);
        input.fd = input.owned.get();
    }
    struct stat st {};
    if (fstat(input.fd, &st) != 0)
        throw sign::openError(name, errno);
    if (name != "-") {
        if (S_ISDIR(st.st_mode))
            throw sign::openError(name, EISDIR);
        if (!S_ISREG(st.st_mode))
            throw sign::openError(name, sign::NotRegularFileText);
        fcntl(input.fd, F_SETFL, fcntl(input.fd, F_GETFL) & ~O_NONBLOCK);
    }
    if (S_ISREG(st.st_mode))
        input.identity = sign::FileIdentity{st.st_dev, st.st_ino};
    return input;
}

std::size_t readSome(int fd, char* buffer, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0)
            return std::size_t(n);
        if (errno != EINTR)
            throw Failure(std::string(sign::ReadErrorText) + " : " + sign::systemErrorText(errno));
    }
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

std::vector<BatchRow> readBatch(const ByteSource& source, const BatchRules& rules, const CsvLimits& limits)
{
    CsvReader reader(limits);
    BatchRows table(rules);
    std::vector<BatchRow> rows;
    bool headerRead = false;
    const auto takeRecords = [&] {
        for (const CsvRecord& record : reader.takeRecords()) {
            if (headerRead) {
                rows.push_back(table.readRow(record));
            } else {
                table.readHeader(record);
                headerRead = true;
            }
        }
    };
    // Beyond the limits, CsvLimitError: a Failure whose text names the line.
    std::string piece(ReadPiece, '\0');
    while (const std::size_t n = source(piece.data(), piece.size())) {
        reader.read(std::string_view(piece.data(), n));
        takeRecords();
    }
    reader.finish();
    takeRecords();
    if (!headerRead && reader.unterminatedQuoteLine())
        throw Failure("un guillemet ouvert dans l'en-tête n'est jamais fermé");
    if (!headerRead)
        throw Failure("le fichier est vide : il faut une ligne d'en-tête, " + allColumnNames()
                      + ", puis une ligne par pancarte");
    if (const auto line = reader.unterminatedQuoteLine()) {
        BatchRow row;
        row.line = *line;
        row.problem = "un guillemet ouvert ici n'est jamais fermé : cette ligne et les suivantes sont ignorées";
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

// The batch file's rows and which file it is, or the failure's text when it cannot be
// used.
struct OpenedBatch {
    std::optional<sign::FileIdentity> identity;
    std::vector<BatchRow> rows;
};

// Makes one row's sign; the problem's text, empty when it was made.
std::string makeRow(const BatchRow& row, const SignMaker& maker, sign::FileSaver& saver, BatchTargets& targets)
{
    if (!row.request)
        return row.problem;
    try {
        const sign::Bitmap picture = maker.compose(*row.request);
        targets.written(saver.save(row.request->output, sign::encodeOrder(*row.request, picture)), row.line);
        return {};
    } catch (const std::exception& failure) {
        return sign::failureText(failure);
    }
}

void reportRow(std::FILE* err, Progress& progress, const std::string& shownName, CsvLine line,
               const std::string& problem)
{
    progress.clear();
    std::fprintf(err, "%s, ligne %lld : %s\n", shownName.c_str(), static_cast<long long>(line), problem.c_str());
}

} // namespace

int runBatch(const BatchOptions& options, const SignMaker& maker, std::FILE* err)
{
    const std::string shownName = options.file == "-" ? "(entrée standard)" : options.file;
    OpenedBatch batch;
    try {
        const BatchInput input = openBatchInput(options.file);
        batch.identity = input.identity;
        batch.rows = readBatch([&](char* buffer, std::size_t size) { return readSome(input.fd, buffer, size); },
                               options.rules);
    } catch (const Failure& failure) {
        std::fprintf(err, "%s : %s : %s\n", Name, shownName.c_str(), failure.what());
        return code(ExitCode::Unusable);
    } catch (const std::exception& failure) {
        std::fprintf(err, "%s : %s\n", Name, sign::failureText(failure).c_str());
        return code(ExitCode::Unusable);
    }

    // The outputs are named from one folder, held open, and stay in it unless the user
    // allows any path.
    const std::string outFolder = options.outDir.empty() ? folderOf(options.file) : options.outDir;
    const sign::Descriptor base(open(outFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!base.valid()) {
        std::fprintf(err, "%s : le dossier des fichiers à écrire %s ne s'ouvre pas : %s\n", Name,
                     quoted(outFolder).c_str(), sign::systemErrorText(errno).c_str());
        return code(ExitCode::Unusable);
    }
    // The faces guarded are those the maker reads, wherever they found them.
    BatchTargets targets(batch.identity, maker.facesFolder());
    // A name from the file is shown in a message as any other text of it.
    sign::FileSaver saver({.baseFolder = base.get(),
                           .baseFolderName = outFolder == "." ? "" : outFolder,
                           .showName = [](const std::string& name) { return shown(name); },
                           .confined = !options.rules.anyPath,
                           .checkTarget = [&](const sign::SaveTarget& target) { targets.check(target, target.given); }});

    Progress progress(err, batch.rows.size());
    std::size_t made = 0, failed = 0;
    for (std::size_t i = 0; i < batch.rows.size(); ++i) {
        const std::string problem = makeRow(batch.rows[i], maker, saver, targets);
        if (problem.empty()) {
            ++made;
        } else {
            ++failed;
            reportRow(err, progress, shownName, batch.rows[i].line, problem);
        }
        progress.done(i + 1);
    }
    progress.clear();
    std::fprintf(err, "%s : %zu pancarte%s faite%s, %zu en échec\n", shownName.c_str(), made, made > 1 ? "s" : "",
                 made > 1 ? "s" : "", failed);
    return code(failed == 0 ? ExitCode::AllMade : ExitCode::SomeFailed);
}

} // namespace cli
