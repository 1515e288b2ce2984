#pragma once
#include "cli/CsvReader.h"
#include "sign/SaveFile.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace cli {

// What a batch's signs may not replace, whatever road their names take: the batch file
// itself, the face files the command reads (those there and those it would look for,
// where their links lead), and a file that an earlier row of the batch has written.
class BatchTargets {
public:
    // `batchFile`: the batch file, when it is one; `facesFolder`: the folder the command
    // reads the faces from.
    BatchTargets(std::optional<sign::FileIdentity> batchFile, const std::string& facesFolder);

    // Failure, naming `output` as the row gives it, when `target` may not be written.
    void check(const sign::SaveTarget& target, const std::string& output) const;
    // The row at `line` wrote `file`.
    void written(const sign::FileIdentity& file, CsvLine line);

private:
    std::optional<sign::FileIdentity> batchFile_;
    // Where each face's name leads once its links are followed, a file there or not:
    // the folder and the name in it; and the face files there are. The face's number.
    std::map<std::pair<sign::FileIdentity, std::string>, int> facePlaces_;
    std::map<sign::FileIdentity, int> faceFiles_;
    std::map<sign::FileIdentity, CsvLine> written_; // the line of the row that wrote it
};

} // namespace cli
