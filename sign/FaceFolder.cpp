/*
 * Chooses the folder of faces by testing candidates in order with stat, which follows links, and
 * falls back on the working folder's name even when nothing is there. An unknown program folder,
 * passed as an empty string, skips the installed candidate.
 */
#include "sign/FaceFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace sign {

namespace {

bool isFolder(const std::string& path)
{
    struct stat info{};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder of the running program's own file, through any link that started it.
std::string programFolder()
{
    char path[PATH_MAX];
    // readlink adds no terminating null, so the string below is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return {};
    const std::string file(path, std::size_t(length));
    return file.substr(0, file.rfind('/'));
}

} // namespace

std::string defaultFacesFolder(const std::string& workingFaces, const std::string& programFolder)
{
    if (isFolder(workingFaces))
        return workingFaces;
    if (!programFolder.empty()) {
        const std::string installed = programFolder + "/../share/vesk-mivalys2/Faces";
        if (isFolder(installed))
            return installed;
    }
    return workingFaces;
}

std::string defaultFacesFolder() { return defaultFacesFolder("Faces", programFolder()); }

} // namespace sign
