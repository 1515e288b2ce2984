#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

// A save never leaves a half-written picture where the last good one was: the bytes go
// to a hidden file beside the target, are flushed to the disk, and only then take the
// target's name in one rename. A failure on the way removes the hidden file.
namespace sign {

namespace {

constexpr int TemporaryNameAttempts = 100;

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

// A target that exists must be a file that we may write. The mode bits are checked
// as well as access(), so that a read-only picture stays read-only for root too: a
// rename would replace it without asking.
void checkTarget(const std::string& path, const struct stat& target)
{
    if (S_ISDIR(target.st_mode))
        throw createError(path, EISDIR);
    if (access(path.c_str(), W_OK) != 0)
        throw createError(path, errno);
    if ((target.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        throw createError(path, EACCES);
}

// ".Image01.png.k3Zq8a" beside the target, created exclusively. open() with 0666
// lets the umask and the folder's default permissions apply, as to any new file.
int createTemporary(const std::string& place, const std::string& path, std::string& temporaryName)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    std::uniform_int_distribution<int> pick(0, int(sizeof letters) - 2);
    const std::string stem = folderOf(place) + "/." + baseNameOf(place) + ".";
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporaryName = stem;
        for (int i = 0; i < 6; ++i)
            temporaryName += letters[pick(random)];
        const int fd = open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            throw createError(path, errno);
    }
    throw createError(path, EEXIST);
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

// A picture reached through a symbolic link is replaced where the link points, as a
// file rewritten in place would be; the link stays.
std::string placeOf(const std::string& path)
{
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved)
        return path;
    std::string place = resolved;
    std::free(resolved);
    return place;
}

} // namespace

void saveFile(const std::string& path, std::span<const std::uint8_t> bytes, const WriteFunction& write)
{
    struct stat target {};
    const bool replacing = stat(path.c_str(), &target) == 0;
    if (replacing)
        checkTarget(path, target);

    const std::string place = replacing ? placeOf(path) : path;
    std::string temporaryName;
    const int fd = createTemporary(place, path, temporaryName);
    bool written = writeAll(fd, bytes, write);
    // The new picture keeps the permissions of the one it replaces.
    if (written && replacing)
        written = fchmod(fd, target.st_mode & 0777) == 0;
    written = written && fsync(fd) == 0;
    written = (close(fd) == 0) && written;
    written = written && rename(temporaryName.c_str(), place.c_str()) == 0;
    if (!written) {
        unlink(temporaryName.c_str());
        throw EWriteError(WriteErrorText);
    }
    // The folder is not flushed: after a crash it holds either the earlier picture or
    // the new one, each complete, which is all the save promises.
}

} // namespace sign
