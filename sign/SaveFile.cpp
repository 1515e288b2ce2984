#include "sign/Descriptor.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// A save never leaves a half-written picture where the last good one was: the bytes go
// to a file beside the target that has no name while it is written (O_TMPFILE), are
// flushed to the disk, and only then take a hidden name and, in one rename, the
// target's. A crash while writing leaves nothing behind. Where the file system offers
// no unnamed files, the bytes go to a hidden file ".Image01.png.k3Zq8a" instead; one
// left by a crash is removed at the next save of that picture.
//
// Every step after the target's folder is opened works relative to that folder's
// descriptor and never follows a link in the last component, so a link swapped in
// while we look cannot send the bytes anywhere else than where we looked.
namespace sign {

namespace {

constexpr int TemporaryNameAttempts = 100;
// As many links as the system itself follows in one name.
constexpr int LinkHops = 40;
constexpr std::size_t TemporarySuffixLength = 6;

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the picture goes: a folder held open and the name of the file in it, with what
// that name holds now.
struct Place {
    Descriptor folder;
    std::string name;
    bool exists = false;
    struct stat target {};
};

// Opens `folder` (relative to `from`) for use as the base of later calls, without
// reading it.
Descriptor openFolder(int from, const std::string& folder, const std::string& path)
{
    const int fd = openat(from, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw createError(path, errno);
    return Descriptor(fd);
}

// Follows links in the last component, as the system would when it opens the name,
// one hop at a time, and stops at the first thing that is not a link. A link that
// leads nowhere gives the place it names: the picture is created where the link
// points, as a shell's redirection or an editor would, and the link then leads to it.
Place resolve(const std::string& path)
{
    Place place;
    place.folder = openFolder(AT_FDCWD, folderOf(path), path);
    place.name = baseNameOf(path);
    for (int hop = 0; hop <= LinkHops; ++hop) {
        if (place.name.empty() || place.name == "." || place.name == "..")
            throw createError(path, EISDIR);
        if (fstatat(place.folder.get(), place.name.c_str(), &place.target, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                throw createError(path, errno);
            place.exists = false;
            return place;
        }
        if (!S_ISLNK(place.target.st_mode)) {
            place.exists = true;
            return place;
        }
        std::string link(std::size_t(place.target.st_size > 0 ? place.target.st_size : 256) + 1, '\0');
        const ssize_t length = readlinkat(place.folder.get(), place.name.c_str(), link.data(), link.size());
        if (length < 0)
            throw createError(path, errno);
        if (std::size_t(length) >= link.size()) // it grew while we looked: look again
            continue;
        link.resize(std::size_t(length));
        const int from = !link.empty() && link.front() == '/' ? AT_FDCWD : place.folder.get();
        place.folder = openFolder(from, folderOf(link), path);
        place.name = baseNameOf(link);
    }
    throw createError(path, ELOOP);
}

// Only a regular file that we may write is replaced: anything else behind the name
// (a folder, a device, a FIFO, a socket) is left as it is. The mode bits are checked
// as well as the access rights, so that a read-only picture stays read-only for root
// too: a rename would replace it without asking.
void checkTarget(const Place& place, const std::string& path)
{
    if (!place.exists)
        return;
    if (S_ISDIR(place.target.st_mode))
        throw createError(path, EISDIR);
    if (!S_ISREG(place.target.st_mode))
        throw createError(path, NotRegularFileText);
    if (faccessat(place.folder.get(), place.name.c_str(), W_OK, 0) != 0)
        throw createError(path, errno);
    if ((place.target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw createError(path, EACCES);
}

std::string randomSuffix(std::minstd_rand& random)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, int(sizeof letters) - 2);
    std::string suffix;
    for (std::size_t i = 0; i < TemporarySuffixLength; ++i)
        suffix += letters[pick(random)];
    return suffix;
}

bool isOurTemporary(std::string_view entry, const std::string& stem)
{
    if (entry.size() != stem.size() + TemporarySuffixLength || entry.substr(0, stem.size()) != stem)
        return false;
    for (const char c : entry.substr(stem.size()))
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Hidden files of our naming that a crash left beside this picture. A folder we may
// not read is simply not cleaned.
void removeStaleTemporaries(const Place& place, const std::string& stem)
{
    const int fd = openat(place.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* folder = fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        struct stat st {};
        if (isOurTemporary(entry->d_name, stem)
            && fstatat(place.folder.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            unlinkat(place.folder.get(), entry->d_name, 0);
    }
    closedir(folder);
}

bool writeAll(int fd, std::span<const std::uint8_t> bytes, const WriteFunction& write)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write ? write(fd, bytes.data() + done, bytes.size() - done)
                                : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// The bytes, the kept permissions and the flush; false when any of them failed.
bool fill(int fd, std::span<const std::uint8_t> bytes, const WriteFunction& write, const Place& place)
{
    if (!writeAll(fd, bytes, write))
        return false;
    // The new picture keeps the permissions of the one it replaces.
    if (place.exists && fchmod(fd, place.target.st_mode & 0777) != 0)
        return false;
    return fsync(fd) == 0;
}

// The unnamed file gets a hidden name; false when the system cannot give it one (no
// /proc), so the caller writes a named file instead.
bool nameUnnamed(int fd, const Place& place, const std::string& stem, std::minstd_rand& random,
                 std::string& temporaryName)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporaryName = stem + randomSuffix(random);
        if (linkat(AT_FDCWD, self.c_str(), place.folder.get(), temporaryName.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// ".Image01.png.k3Zq8a", created exclusively. openat() with 0666 lets the umask and
// the folder's default permissions apply, as to any new file.
Descriptor createNamed(const Place& place, const std::string& stem, std::minstd_rand& random,
                       const std::string& path, std::string& temporaryName)
{
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporaryName = stem + randomSuffix(random);
        const int fd = openat(place.folder.get(), temporaryName.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0)
            return Descriptor(fd);
        if (errno != EEXIST)
            throw createError(path, errno);
    }
    throw createError(path, EEXIST);
}

} // namespace

void saveFile(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write)
{
    const Place place = resolve(path);
    checkTarget(place, path);

    const std::string stem = "." + place.name + ".";
    removeStaleTemporaries(place, stem);
    std::random_device seed;
    std::minstd_rand random(seed());
    std::string temporaryName;
    bool named = false;

    Descriptor file(openat(place.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (file.valid()) {
        if (!fill(file.get(), bytes, write, place))
            throw EWriteError(WriteErrorText); // the unnamed file goes with its descriptor
        named = nameUnnamed(file.get(), place, stem, random, temporaryName);
        if (!named)
            file.reset();
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) {
        // The folder does not take new files at all (no right, read-only, full).
        throw createError(path, errno);
    }
    if (!named) {
        // No unnamed file here: the bytes go under the hidden name from the start.
        file = createNamed(place, stem, random, path, temporaryName);
        if (!fill(file.get(), bytes, write, place)) {
            unlinkat(place.folder.get(), temporaryName.c_str(), 0);
            throw EWriteError(WriteErrorText);
        }
    }
    const bool closed = ::close(file.release()) == 0;
    if (!closed || renameat(place.folder.get(), temporaryName.c_str(), place.folder.get(), place.name.c_str()) != 0) {
        unlinkat(place.folder.get(), temporaryName.c_str(), 0);
        throw EWriteError(WriteErrorText);
    }
    // The folder is not flushed: after a crash it holds either the earlier picture or
    // the new one, each complete, which is all the save promises.
}

} // namespace sign
