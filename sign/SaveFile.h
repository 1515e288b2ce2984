#pragma once
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

namespace sign {

// Which file a name leads to, whatever the road: its device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// What a name leads to once its links are followed, before anything is written.
struct SaveTarget {
    FileIdentity folder;                  // the folder the file goes into
    std::string name;                     // the file's name in that folder
    std::optional<FileIdentity> existing; // the regular file it replaces, if any
    std::string given;                    // the name save() was given, as it was given
};

// How a save finds its file.
struct SaveRules {
    // The folder that relative names start from: AT_FDCWD (the working folder) or an
    // open folder (O_PATH is enough), which must stay open while the saver is used.
    int baseFolder = AT_FDCWD;
    // The base folder's name as messages show it; relative names are shown from it.
    // Empty: the working folder.
    std::string baseFolderName;
    // How messages show the name given to save() (after the base folder's name, for a
    // relative one), when it comes from someone else and must be shortened or made
    // harmless; none: as it is.
    std::function<std::string(const std::string&)> showName;
    // The name and every link on its road stay inside the base folder: an absolute
    // name, a ".." above the folder or a link out of it is refused (EFCreateError
    // naming the path, "Le nom mène hors du dossier permis").
    bool confined = false;
    // Called with what the name leads to before anything is written. Whatever it
    // throws ends the save with everything left as it was.
    std::function<void(const SaveTarget&)> checkTarget;
};

// The reason given for a name that leads out of the folder a confined save may write in.
inline const char* const OutsideFolderText = "Le nom mène hors du dossier permis";
// The reason given for a name that holds a NUL: the system would read it only up to there.
inline const char* const NulInNameText = "Le nom contient un caractère nul";

// Writes files so that an earlier file of the same name is only ever replaced by a
// complete, flushed one: the bytes go to a temporary file in the same folder (without
// a name where the system offers that, hidden otherwise), are flushed to the disk, and
// take the target's name in one step at the end.
//
// A new file gets the usual permissions (0666 less the umask). A replaced one keeps
// its permission bits, and its owner and group where the system lets us give them
// (always for root, so that a file that root replaces stays its owner's). A symbolic
// link is followed, to the file it names or, when that does not exist yet, to where it
// would be. Only a regular file that may be written (read-only stops even root) is
// replaced; a folder, device, FIFO or socket behind the name is left alone.
//
// Where the system has no unnamed files, hidden files that a crash left (".Image01.png.
// vesk-mivalys2-k3Zq8a", the picture's name cut where the whole would not fit) are
// removed when their picture is saved again, and no other file ever is; a saver reads
// each folder for them once, so that a batch of signs into one folder costs each save
// the same.
class FileSaver {
public:
    explicit FileSaver(SaveRules rules = {});

    // The file `path` names, holding `bytes`; returns which file it is now. Failures:
    // EFCreateError naming the target's full path, the name as showName shows it (the
    // folder cannot take the file, the target is read-only, a folder or not a regular
    // file, the name leads where it may not), EWriteError (writing, flushing or the
    // rename failed; nothing is left behind and an earlier file keeps its content), and
    // what checkTarget throws.
    FileIdentity save(const std::string& path, std::span<const std::uint8_t> bytes);

private:
    SaveRules rules_;
    // Hidden files of our naming found in each folder read so far, by the stem of the
    // picture they were for (".Image01.png.vesk-mivalys2-").
    std::map<FileIdentity, std::map<std::string, std::vector<std::string>>> leftovers_;
};

// One save with the default rules (the working folder, links followed anywhere).
void saveFile(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace sign
