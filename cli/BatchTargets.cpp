#include "cli/BatchTargets.h"

#include "cli/ShownText.h"
#include "cli/SignRequest.h"
#include "sign/FaceTable.h"

#include <cstdio>
#include <sys/stat.h>

namespace cli {

namespace {

std::optional<sign::FileIdentity> identityOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return sign::FileIdentity{st.st_dev, st.st_ino};
}

// "07.bmp", as the window names face 7's file.
std::string faceFileName(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "%02d.bmp", number);
    return name;
}

} // namespace

BatchTargets::BatchTargets(std::optional<sign::FileIdentity> batchFile, const std::string& facesDir)
    : batchFile_(batchFile)
{
    const std::string folder = facesDir.empty() ? "Faces" : facesDir;
    facesFolder_ = identityOf(folder);
    for (const sign::FaceEntry& entry : sign::FaceTable)
        if (const auto face = identityOf(folder + "/" + faceFileName(entry.number)))
            faceFiles_.emplace(*face, entry.number);
}

void BatchTargets::check(const sign::SaveTarget& target, const std::string& output) const
{
    const std::string named = "le fichier à écrire " + quoted(output);
    if (target.existing && target.existing == batchFile_)
        throw Failure(named + " est le fichier de lot lui-même");
    std::optional<int> face;
    if (target.folder == facesFolder_)
        for (const sign::FaceEntry& entry : sign::FaceTable)
            if (target.name == faceFileName(entry.number))
                face = entry.number;
    if (target.existing)
        if (const auto found = faceFiles_.find(*target.existing); found != faceFiles_.end())
            face = found->second;
    if (face)
        throw Failure(named + " est le visage " + faceFileName(*face).substr(0, 2)
                      + " que lit la commande : il n'est jamais remplacé");
    if (target.existing)
        if (const auto found = written_.find(*target.existing); found != written_.end())
            throw Failure(named + " est le fichier que la ligne " + std::to_string(found->second)
                          + " vient d'écrire");
}

void BatchTargets::written(const sign::FileIdentity& file, int line) { written_.emplace(file, line); }

} // namespace cli
