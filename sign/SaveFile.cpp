#include "sign/SaveFile.h"

#include "sign/Descriptor.h"
#include "sign/Errors.h"
#include "sign/SavePlace.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// A save never leaves a half-written picture where the last good one was: the bytes go
// to a file beside the target that has no name while it is written (O_TMPFILE), are
// flushed to the disk, and only then take the target's name: at once when there is no
// file of that name yet, else a hidden name first and, in one rename, the target's. A
// crash while writing leaves nothing behind. Where the file system offers no unnamed
// files, the bytes go to a hidden file ".Image01.png.vesk-mivalys2-k3Zq8a" instead; one
// left by a crash is removed at the next save of that picture. Only names that carry
// our mark are ever removed: a hidden file of anyone else's stays, whatever its name.
namespace sign {

namespace {

constexpr int TemporaryNameAttempts = 100;
constexpr std::size_t TemporarySuffixLength = 6;
// What tells our temporary files from anyone else's: the program's name before the
// random letters.
constexpr std::string_view TemporaryMark = ".vesk-mivalys2-";
// The longest name in a folder whose file system does not tell its own.
constexpr long DefaultNameMax = NAME_MAX;

std::string randomSuffix(std::minstd_rand& random)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, int(sizeof letters) - 2);
    std::string suffix;
    for (std::size_t i = 0; i < TemporarySuffixLength; ++i)
        suffix += letters[pick(random)];
    return suffix;
}

bool isSuffixLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The stem of our temporary names for the picture `name` (".Image01.png.vesk-mivalys2-"),
// to which the random letters are added. The picture's name is cut, at a character
// boundary, so that the whole temporary name fits in `nameMax` bytes: any name the file
// system takes can then be replaced. Two long names alike in their beginning share a
// stem, which only means that one's leftovers go at the other's save.
std::string temporaryStem(const std::string& name, long nameMax)
{
    const long fixed = long(1 + TemporaryMark.size() + TemporarySuffixLength);
    std::size_t keep = nameMax > fixed ? std::size_t(nameMax - fixed) : 0;
    if (keep >= name.size())
        keep = name.size();
    else
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep; // never inside a UTF-8 sequence
    return "." + name.substr(0, keep) + std::string(TemporaryMark);
}

// The stem of a hidden file of our naming (".Image01.png.vesk-mivalys2-" of
// ".Image01.png.vesk-mivalys2-k3Zq8a"), empty for any other name.
std::string_view leftoverStem(std::string_view entry)
{
    if (entry.size() < 1 + TemporaryMark.size() + TemporarySuffixLength || entry.front() != '.')
        return {};
    const std::string_view stem = entry.substr(0, entry.size() - TemporarySuffixLength);
    if (!stem.ends_with(TemporaryMark))
        return {};
    for (const char c : entry.substr(stem.size()))
        if (!isSuffixLetter(c))
            return {};
    return stem;
}

// The longest name the folder's file system takes.
long nameMaxOf(int folderFd)
{
    const long max = fpathconf(folderFd, _PC_NAME_MAX);
    return max > 0 ? max : DefaultNameMax;
}

FileIdentity identityOf(const struct stat& st) { return {st.st_dev, st.st_ino}; }

FileIdentity identityOf(int fd)
{
    struct stat st {};
    if (fstat(fd, &st) != 0)
        throw EWriteError(WriteErrorText);
    return identityOf(st);
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// A replaced file's owner and group go to its successor where the system allows it:
// root may give any, a user only a group of their own, and a user's file is theirs
// already. Whatever cannot be kept stays the writer's, as a new file would be.
void keepOwnerAndGroup(int fd, const struct stat& replaced)
{
    struct stat mine {};
    if (fstat(fd, &mine) != 0 || (mine.st_uid == replaced.st_uid && mine.st_gid == replaced.st_gid))
        return;
    if (fchown(fd, replaced.st_uid, replaced.st_gid) == 0 || mine.st_gid == replaced.st_gid)
        return;
    [[maybe_unused]] const int groupKept = fchown(fd, uid_t(-1), replaced.st_gid);
}

// The bytes, the kept owner and permissions, and the flush; false when any failed.
bool fill(int fd, std::span<const std::uint8_t> bytes, const SavePlace& place)
{
    if (!writeAll(fd, bytes))
        return false;
    if (place.exists) {
        keepOwnerAndGroup(fd, place.target);
        // After the owner: a change of owner may clear mode bits.
        if (fchmod(fd, place.target.st_mode & 0777) != 0)
            return false;
    }
    return fsync(fd) == 0;
}

// Only a regular file that we may write is replaced: anything else behind the name
// (a folder, a device, a FIFO or a socket) is left as it is. The mode bits are checked
// as well as the access rights, so that a read-only picture stays read-only for root
// too: a rename would replace it without asking.
void checkKind(const SavePlace& place, const std::string& shownPath)
{
    if (!place.exists)
        return;
    if (S_ISDIR(place.target.st_mode))
        throw createError(shownPath, EISDIR);
    if (!S_ISREG(place.target.st_mode))
        throw createError(shownPath, NotRegularFileText);
    if (faccessat(place.folder.get(), place.name.c_str(), W_OK, 0) != 0)
        throw createError(shownPath, errno);
    if ((place.target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw createError(shownPath, EACCES);
}

// The unnamed file gets its name: the target's when there is none yet, else a hidden
// one for the rename. False when the system cannot name it (no /proc), so the caller
// writes a named file instead.
bool nameUnnamed(int fd, const SavePlace& place, const std::string& stem, std::minstd_rand& random,
                 std::string& temporaryName, bool& final)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    final = false;
    if (!place.exists) {
        if (linkat(AT_FDCWD, self.c_str(), place.folder.get(), place.name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            final = true;
            return true;
        }
        if (errno != EEXIST) // a file that appeared since we looked is replaced as any other
            return false;
    }
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporaryName = stem + randomSuffix(random);
        if (linkat(AT_FDCWD, self.c_str(), place.folder.get(), temporaryName.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// ".Image01.png.vesk-mivalys2-k3Zq8a", created exclusively. openat() with 0666 lets the
// umask and the folder's default permissions apply, as to any new file.
Descriptor createNamed(const SavePlace& place, const std::string& stem, std::minstd_rand& random,
                       const std::string& shownPath, std::string& temporaryName)
{
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporaryName = stem + randomSuffix(random);
        const int fd = openat(place.folder.get(), temporaryName.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            return Descriptor(fd);
        if (errno != EEXIST)
            throw createError(shownPath, errno);
    }
    throw createError(shownPath, EEXIST);
}

// Hidden files of our naming in a folder, by stem. A folder we may not read has none
// that we could remove anyway.
std::map<std::string, std::vector<std::string>> findLeftovers(int folderFd)
{
    std::map<std::string, std::vector<std::string>> found;
    const int fd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return found;
    DIR* folder = fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return found;
    }
    while (const dirent* entry = readdir(folder)) {
        const std::string_view stem = leftoverStem(entry->d_name);
        if (!stem.empty())
            found[std::string(stem)].push_back(entry->d_name);
    }
    closedir(folder);
    return found;
}

std::string nameWithoutNul(const std::string& path)
{
    std::string shown;
    for (const char c : path)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

} // namespace

FileSaver::FileSaver(SaveRules rules) : rules_(std::move(rules)) {}

FileIdentity FileSaver::save(const std::string& path, std::span<const std::uint8_t> bytes)
{
    const std::string named = rules_.showName ? rules_.showName(path) : path;
    const std::string shownPath =
        rules_.baseFolderName.empty() || (!path.empty() && path.front() == '/') ? named
                                                                                : rules_.baseFolderName + "/" + named;
    // The system reads a name up to its first NUL: "a.txt\0.png" would be "a.txt".
    if (path.find('\0') != std::string::npos)
        throw createError(nameWithoutNul(shownPath), NulInNameText);
    const SavePlace place = findSavePlace(rules_.baseFolder, path, rules_.confined, shownPath);
    checkKind(place, shownPath);
    if (rules_.checkTarget) {
        SaveTarget target;
        target.folder = identityOf(place.folder.get());
        target.name = place.name;
        target.given = path;
        if (place.exists)
            target.existing = identityOf(place.target);
        rules_.checkTarget(target);
    }

    const std::string stem = temporaryStem(place.name, nameMaxOf(place.folder.get()));
    std::random_device seed;
    std::minstd_rand random(seed());
    std::string temporaryName;

    Descriptor file(openat(place.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.valid()) {
        if (!fill(file.get(), bytes, place))
            throw EWriteError(WriteErrorText); // the unnamed file goes with its descriptor
        const FileIdentity written = identityOf(file.get());
        bool final = false;
        if (nameUnnamed(file.get(), place, stem, random, temporaryName, final)) {
            file.reset();
            if (final)
                return written;
            if (renameat(place.folder.get(), temporaryName.c_str(), place.folder.get(), place.name.c_str()) != 0) {
                unlinkat(place.folder.get(), temporaryName.c_str(), 0);
                throw EWriteError(WriteErrorText);
            }
            return written;
        }
        file.reset();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
        // The folder does not take new files at all (no right, read-only, full).
        throw createError(shownPath, errno);
    }

    // No unnamed file here: the bytes go under the hidden name from the start, and
    // what a crash left beside this picture goes first. The folder is read once.
    const FileIdentity folder = identityOf(place.folder.get());
    auto leftovers = leftovers_.find(folder);
    if (leftovers == leftovers_.end())
        leftovers = leftovers_.emplace(folder, findLeftovers(place.folder.get())).first;
    if (const auto mine = leftovers->second.find(stem); mine != leftovers->second.end()) {
        for (const std::string& name : mine->second) {
            struct stat st {};
            if (fstatat(place.folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                unlinkat(place.folder.get(), name.c_str(), 0);
        }
        leftovers->second.erase(mine);
    }
    file = createNamed(place, stem, random, shownPath, temporaryName);
    if (!fill(file.get(), bytes, place)) {
        unlinkat(place.folder.get(), temporaryName.c_str(), 0);
        throw EWriteError(WriteErrorText);
    }
    const FileIdentity written = identityOf(file.get());
    const bool closed = ::close(file.release()) == 0;
    if (!closed || renameat(place.folder.get(), temporaryName.c_str(), place.folder.get(), place.name.c_str()) != 0) {
        unlinkat(place.folder.get(), temporaryName.c_str(), 0);
        throw EWriteError(WriteErrorText);
    }
    // The folder is not flushed: after a crash it holds either the earlier picture or
    // the new one, each complete, which is all the save promises.
    return written;
}

void saveFile(const std::string& path, std::span<const std::uint8_t> bytes) { FileSaver().save(path, bytes); }

} // namespace sign
