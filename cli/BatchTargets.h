#pragma once
#include "sign/SaveFile.h"

#include <map>
#include <optional>
#include <string>

namespace cli {

// What a batch's signs may not replace, whatever road their names take: the batch file
// itself, the face files the command reads (those there and those it would look for),
// and a file that an earlier row of the batch has written.
class BatchTargets {
public:
    // `batchFile`: the batch file, when it is one; `facesDir`: the faces' folder as
    // the command reads it (empty: Faces/ of the working folder).
    BatchTargets(std::optional<sign::FileIdentity> batchFile, const std::string& facesDir);

    // Failure, naming `output` as the row gives it, when `target` may not be written.
    void check(const sign::SaveTarget& target, const std::string& output) const;
    // The row at `line` wrote `file`.
    void written(const sign::FileIdentity& file, int line);

private:
    std::optional<sign::FileIdentity> batchFile_;
    std::optional<sign::FileIdentity> facesFolder_;
    std::map<sign::FileIdentity, int> faceFiles_; // the face's number
    std::map<sign::FileIdentity, int> written_;   // the line of the row that wrote it
};

} // namespace cli
