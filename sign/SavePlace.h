#pragma once
#include "sign/Descriptor.h"

#include <string>
#include <sys/stat.h>

// Where a save's bytes go: the folder of the file, held open, and the file's name in
// it, found by following the links of the last component one hop at a time as the
// system would. Every later step of the save works relative to that folder and never
// follows a link in the last component again, so a link swapped in while we look
// cannot send the bytes anywhere else than where we looked.
namespace sign {

struct SavePlace {
    Descriptor folder;
    std::string name;
    bool exists = false;
    struct stat target {};
};

// `path` from `baseFolder` (AT_FDCWD or an open folder). A link that leads nowhere
// gives the place it names: the picture is created where the link points, as a
// shell's redirection or an editor would. `confined`: the folder, and every link
// followed, stay inside `baseFolder`. Failures: EFCreateError naming `shownPath`.
SavePlace findSavePlace(int baseFolder, const std::string& path, bool confined, const std::string& shownPath);

} // namespace sign
