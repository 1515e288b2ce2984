#include "cli/BatchTargets.h"

#include "cli/ShownText.h"
#include "cli/SignRequest.h"
#include "sign/Errors.h"
#include "sign/FaceTable.h"
#include "sign/SavePlace.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace cli {

namespace {

sign::FileIdentity identityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

} // namespace

BatchTargets::BatchTargets(std::optional<sign::FileIdentity> batchFile, const std::string& facesFolder)
    : batchFile_(batchFile)
{
    // Found as a save finds its file, so that a link that leads nowhere yet guards the
    // place where a row would create the face.
    for (const sign::FaceEntry& entry : sign::FaceTable) {
        const std::string path = sign::faceFileIn(facesFolder, entry.number);
        try {
            const sign::SavePlace place = sign::findSavePlace(AT_FDCWD, path, false, path);
            struct stat folder {};
            if (fstat(place.folder.get(), &folder) != 0)
                continue;
            facePlaces_.emplace(std::pair{identityOf(folder), place.name}, entry.number);
            if (place.exists)
                faceFiles_.emplace(identityOf(place.target), entry.number);
        } catch (const sign::Exception&) {
            // No folder to hold it (or a loop of links): no row can write it either.
        }
    }
}

void BatchTargets::check(const sign::SaveTarget& target, const std::string& output) const
{
    const std::string named = "le fichier à écrire " + quoted(output);
    if (target.existing && target.existing == batchFile_)
        throw Failure(named + " est le fichier de lot lui-même");
    std::optional<int> face;
    if (const auto found = facePlaces_.find({target.folder, target.name}); found != facePlaces_.end())
        face = found->second;
    if (target.existing)
        if (const auto found = faceFiles_.find(*target.existing); found != faceFiles_.end())
            face = found->second;
    if (face)
        throw Failure(named + " est le visage " + sign::faceNumberText(*face)
                      + " que lit la commande : il n'est jamais remplacé");
    if (target.existing)
        if (const auto found = written_.find(*target.existing); found != written_.end())
            throw Failure(named + " est le fichier que la ligne " + std::to_string(found->second)
                          + " vient d'écrire");
}

void BatchTargets::written(const sign::FileIdentity& file, CsvLine line) { written_.emplace(file, line); }

} // namespace cli
