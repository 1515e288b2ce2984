#include "sign/SavePlace.h"

#include "sign/Errors.h"
#include "sign/SaveFile.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace sign {

namespace {

// As many links as the system itself follows in one name.
constexpr int LinkHops = 40;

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

std::deque<std::string> componentsOf(const std::string& path)
{
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            parts.emplace_back(path, start, slash - start);
        start = slash + 1;
    }
    return parts;
}

// The link's text; empty when it changed under us and must be read again.
std::string readLink(int folder, const std::string& name, const struct stat& link, const std::string& shownPath)
{
    std::string text(std::size_t(link.st_size > 0 ? link.st_size : 256) + 1, '\0');
    const ssize_t length = readlinkat(folder, name.c_str(), text.data(), text.size());
    if (length < 0)
        throw createError(shownPath, errno);
    if (std::size_t(length) >= text.size())
        return {};
    text.resize(std::size_t(length));
    return text;
}

// A folder reached from the base without ever leaving it, and the road to it from the
// base with every link replaced by where it leads.
struct FolderBeneath {
    Descriptor folder;
    std::vector<std::string> road;
};

// Walks `path` one component at a time, following links by hand, so that no name, no
// ".." and no link can lead above `base`: each step is taken from the folder held open
// before it, never from a name looked up again.
FolderBeneath openBeneath(int base, const std::string& path, const std::string& shownPath)
{
    if (!path.empty() && path.front() == '/')
        throw createError(shownPath, OutsideFolderText);
    std::vector<Descriptor> held;
    std::vector<std::string> road;
    held.emplace_back(openat(base, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!held.back().valid())
        throw createError(shownPath, errno);
    std::deque<std::string> ahead = componentsOf(path);
    int hops = 0;
    while (!ahead.empty()) {
        const std::string part = std::move(ahead.front());
        ahead.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            if (road.empty())
                throw createError(shownPath, OutsideFolderText);
            held.pop_back();
            road.pop_back();
            continue;
        }
        struct stat st {};
        if (fstatat(held.back().get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            throw createError(shownPath, errno);
        if (S_ISLNK(st.st_mode)) {
            if (++hops > LinkHops)
                throw createError(shownPath, ELOOP);
            const std::string link = readLink(held.back().get(), part, st, shownPath);
            if (!link.empty() && link.front() == '/')
                throw createError(shownPath, OutsideFolderText);
            std::deque<std::string> target = componentsOf(link);
            if (link.empty())
                target = {part}; // it changed while we looked: look again
            ahead.insert(ahead.begin(), target.begin(), target.end());
            continue;
        }
        // O_NOFOLLOW: a link put here since we looked fails instead of being followed.
        Descriptor next(openat(held.back().get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid())
            throw createError(shownPath, errno);
        held.push_back(std::move(next));
        road.push_back(part);
    }
    return {std::move(held.back()), std::move(road)};
}

std::string joined(const std::vector<std::string>& road, const std::string& more)
{
    std::string path;
    for (const std::string& part : road)
        path += part + "/";
    return path + more;
}

Descriptor openFolder(int from, const std::string& folder, const std::string& shownPath)
{
    const int fd = openat(from, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw createError(shownPath, errno);
    return Descriptor(fd);
}

} // namespace

SavePlace findSavePlace(int baseFolder, const std::string& path, bool confined, const std::string& shownPath)
{
    SavePlace place;
    std::vector<std::string> road; // confined: the folder's road from the base
    if (confined) {
        FolderBeneath beneath = openBeneath(baseFolder, folderOf(path), shownPath);
        place.folder = std::move(beneath.folder);
        road = std::move(beneath.road);
    } else {
        place.folder = openFolder(baseFolder, folderOf(path), shownPath);
    }
    place.name = baseNameOf(path);
    for (int hop = 0; hop <= LinkHops; ++hop) {
        if (place.name.empty() || place.name == "." || place.name == "..")
            throw createError(shownPath, EISDIR);
        if (fstatat(place.folder.get(), place.name.c_str(), &place.target, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                throw createError(shownPath, errno);
            place.exists = false;
            return place;
        }
        if (!S_ISLNK(place.target.st_mode)) {
            place.exists = true;
            return place;
        }
        const std::string link = readLink(place.folder.get(), place.name, place.target, shownPath);
        if (link.empty())
            continue;
        if (confined) {
            if (link.front() == '/')
                throw createError(shownPath, OutsideFolderText);
            FolderBeneath beneath = openBeneath(baseFolder, joined(road, folderOf(link)), shownPath);
            place.folder = std::move(beneath.folder);
            road = std::move(beneath.road);
        } else {
            const int from = link.front() == '/' ? AT_FDCWD : place.folder.get();
            place.folder = openFolder(from, folderOf(link), shownPath);
        }
        place.name = baseNameOf(link);
    }
    throw createError(shownPath, ELOOP);
}

} // namespace sign
