// The safe save: a complete new file or the earlier one untouched, never a torn one.
#include "WriterPictures.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace sign;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

class SaveFile : public ::testing::Test {
protected:
    fs::path folder;
    std::string target;
    Bytes picture = encodeBmp(writer_pictures::signSnapshot());

    void SetUp() override
    {
        char name[] = "/tmp/vesk-save-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        target = (folder / "Image01.bmp").string();
    }
    void TearDown() override
    {
        fs::permissions(folder, fs::perms::owner_all);
        fs::remove_all(folder);
    }

    static Bytes read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes{std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::vector<std::string> namesInFolder() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static mode_t modeOf(const std::string& path)
    {
        struct stat st {};
        stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
    static mode_t currentUmask()
    {
        const mode_t mask = umask(0);
        umask(mask);
        return mask;
    }
    static std::string createPrefix(const std::string& path)
    {
        return "Impossible de créer le fichier \"" + path + "\". ";
    }
    static std::string createText(const std::string& path, int error)
    {
        return createPrefix(path) + systemErrorText(error);
    }
    // Saving to `path` fails with the create error that names `named` and `error`.
    void expectCreateError(const std::string& path, const std::string& named, int error) const
    {
        try {
            saveFile(path, picture);
            ADD_FAILURE() << "no failure";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.message(), createText(named, error));
        }
    }
};

TEST_F(SaveFile, NewFileHoldsTheBytesWithTheUsualPermissions)
{
    saveFile(target, picture);
    EXPECT_EQ(read(target), picture);
    EXPECT_EQ(modeOf(target), 0666 & ~currentUmask());
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Image01.bmp"});
}

// What the name holds before the save decides what happens: a regular file (or a
// missing one) takes the picture; anything else stays exactly as it was and the error
// box says why. Links are followed to what they name.
TEST_F(SaveFile, TargetsOfEveryKind)
{
    const bool root = geteuid() == 0;
    const std::string notRegular = "Le nom ne désigne pas un fichier ordinaire";
    // A device node of our own where we may make one; the real /dev/null otherwise,
    // which a user cannot replace even if the save tried.
    const auto makeDevice = [&](const std::string& path) {
        ASSERT_EQ(mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
    };
    const auto isDevice = [](const std::string& path) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
    };
    const auto kind = [](const std::string& path) {
        struct stat st {};
        return lstat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
    };
    const std::string earlier = "the earlier picture";
    const Bytes earlierBytes(earlier.begin(), earlier.end());

    struct Case {
        const char* what;
        bool needsRoot;
        std::function<void()> make;
        std::string reason; // empty: the save succeeds
        std::function<void()> check;
    };
    const std::string elsewhere = (folder / "elsewhere.bmp").string();
    const std::string device = (folder / "device").string();
    const Case cases[] = {
        {"regular file", false,
         [&] {
             write(target, earlier);
             ASSERT_EQ(chmod(target.c_str(), 0640), 0);
         },
         "",
         [&] {
             EXPECT_EQ(read(target), picture);
             EXPECT_EQ(modeOf(target), 0640u) << "the permissions of the replaced file";
         }},
        {"read-only file", false,
         [&] {
             write(target, earlier);
             ASSERT_EQ(chmod(target.c_str(), 0444), 0);
         },
         systemErrorText(EACCES),
         [&] {
             EXPECT_EQ(read(target), earlierBytes);
             EXPECT_EQ(modeOf(target), 0444u);
         }},
        {"folder", false,
         [&] {
             fs::create_directory(target);
             write(target + "/inside", "x");
         },
         systemErrorText(EISDIR), [&] { EXPECT_TRUE(fs::exists(target + "/inside")); }},
        {"FIFO", false, [&] { ASSERT_EQ(mkfifo(target.c_str(), 0666), 0); }, notRegular,
         [&] { EXPECT_EQ(kind(target), mode_t(S_IFIFO)); }},
        {"device node", true, [&] { makeDevice(target); }, notRegular, [&] { EXPECT_TRUE(isDevice(target)); }},
        {"socket", false,
         [&] {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             ASSERT_LT(target.size(), sizeof address.sun_path);
             std::strcpy(address.sun_path, target.c_str());
             ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
             close(fd);
         },
         notRegular, [&] { EXPECT_EQ(kind(target), mode_t(S_IFSOCK)); }},
        {"dangling link", false, [&] { fs::create_symlink("elsewhere.bmp", target); }, "",
         [&] {
             // Created where the link points, with the usual permissions; the link stays.
             EXPECT_TRUE(fs::is_symlink(target));
             EXPECT_EQ(read(elsewhere), picture);
             EXPECT_EQ(modeOf(elsewhere), 0666 & ~currentUmask());
         }},
        {"link to a regular file", false,
         [&] {
             write(elsewhere, earlier);
             fs::create_symlink(elsewhere, target); // absolute this time
         },
         "",
         [&] {
             EXPECT_TRUE(fs::is_symlink(target));
             EXPECT_EQ(read(elsewhere), picture);
         }},
        {"link to a link to a regular file", false,
         [&] {
             write(elsewhere, earlier);
             fs::create_directory(folder / "sub");
             fs::create_symlink("../elsewhere.bmp", folder / "sub" / "middle");
             fs::create_symlink("sub/middle", target);
         },
         "", [&] { EXPECT_EQ(read(elsewhere), picture); }},
        {"link to a device", false,
         [&] {
             if (root)
                 makeDevice(device);
             fs::create_symlink(root ? device : "/dev/null", target);
         },
         notRegular,
         [&] {
             EXPECT_TRUE(fs::is_symlink(target));
             if (root)
                 EXPECT_TRUE(isDevice(device));
             else
                 EXPECT_EQ(kind("/dev/null"), mode_t(S_IFCHR));
         }},
        {"link to a folder", false, [&] { fs::create_directory(elsewhere); fs::create_symlink(elsewhere, target); },
         systemErrorText(EISDIR), [&] { EXPECT_TRUE(fs::is_directory(elsewhere)); }},
        {"loop of links", false,
         [&] {
             fs::create_symlink("elsewhere.bmp", target);
             fs::create_symlink("Image01.bmp", elsewhere);
         },
         systemErrorText(ELOOP), [&] { EXPECT_TRUE(fs::is_symlink(elsewhere)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !root) {
            std::printf("skipped \"%s\": only root makes device nodes\n", c.what);
            continue;
        }
        fs::remove_all(folder);
        fs::create_directory(folder);
        c.make();
        if (HasFatalFailure())
            return;
        const std::vector<std::string> before = namesInFolder();

        std::string box;
        try {
            saveFile(target, picture);
        } catch (const EFCreateError& e) {
            box = withFinalPeriod(e.message());
        }
        EXPECT_EQ(box, c.reason.empty() ? "" : withFinalPeriod(createPrefix(target) + c.reason));
        c.check();
        // Nothing added beside it (but the file a dangling link names), no temporary left.
        std::vector<std::string> expected = before;
        if (c.what == std::string("dangling link"))
            expected = {"Image01.bmp", "elsewhere.bmp"};
        EXPECT_EQ(namesInFolder(), expected);
    }
}

// The bytes go to a file without a name until they are complete, so a crash while
// writing leaves nothing; a hidden file of our naming that an older crash left beside
// the picture goes at the next save, and others' files stay.
TEST_F(SaveFile, NoNamedTemporaryWhileWritingAndStaleOnesGo)
{
    write((folder / ".Image01.bmp.k3Zq8a").string(), "left by a crash");
    write((folder / ".Image01.png.k3Zq8a").string(), "another picture's");
    write((folder / ".Image01.bmp.mine").string(), "not ours");
    const int probe = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    const bool unnamed = probe >= 0;
    if (unnamed)
        close(probe);

    std::vector<std::string> whileWriting;
    saveFile(target, picture, [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (whileWriting.empty())
            whileWriting = namesInFolder();
        return ::write(fd, data, size);
    });
    EXPECT_EQ(read(target), picture);
    const std::vector<std::string> others{".Image01.bmp.mine", ".Image01.png.k3Zq8a"};
    if (unnamed)
        EXPECT_EQ(whileWriting, others);
    else
        EXPECT_EQ(whileWriting.size(), 3u) << "a hidden file while writing";
    std::vector<std::string> after = others;
    after.push_back("Image01.bmp");
    EXPECT_EQ(namesInFolder(), after);
}

TEST_F(SaveFile, ShortWritesAndInterruptionsStillWriteEverything)
{
    int calls = 0;
    const WriteFunction dribble = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++calls % 3 == 1) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, std::min<std::size_t>(size, 1000));
    };
    saveFile(target, picture, dribble);
    EXPECT_EQ(read(target), picture);
    EXPECT_GT(calls, 64);
}

TEST_F(SaveFile, FailedWriteLeavesTheEarlierFileAndNoTemporary)
{
    const struct {
        const char* what;
        WriteFunction write;
    } failures[] = {
        {"disk full at once", [](int, const void*, std::size_t) -> ssize_t { errno = ENOSPC; return -1; }},
        {"disk full half-way",
         [written = std::size_t(0)](int fd, const void* data, std::size_t size) mutable -> ssize_t {
             if (written > 30000) {
                 errno = ENOSPC;
                 return -1;
             }
             const ssize_t n = ::write(fd, data, std::min<std::size_t>(size, 10000));
             written += std::size_t(n);
             return n;
         }},
        {"device error", [](int, const void*, std::size_t) -> ssize_t { errno = EIO; return -1; }},
        {"nothing written", [](int, const void*, std::size_t) -> ssize_t { return 0; }},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.what);
        write(target, "the earlier picture");
        try {
            saveFile(target, picture, failure.write);
            ADD_FAILURE() << "no failure";
        } catch (const EWriteError& e) {
            EXPECT_STREQ(e.what(), "Erreur d'écriture dans le flux");
        }
        const std::string earlier = "the earlier picture";
        EXPECT_EQ(read(target), Bytes(earlier.begin(), earlier.end()));
        EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Image01.bmp"});
    }

    // Without an earlier file no file is left at all.
    fs::remove(target);
    EXPECT_THROW(writeImageFile(ExportFormat::Png, writer_pictures::signSnapshot(), (folder / "Image01.png").string(),
                                failures[0].write),
                 EWriteError);
    EXPECT_TRUE(namesInFolder().empty());
}

TEST_F(SaveFile, FolderThatCannotTakeTheFileNamesTheFullPath)
{
    // A relative name is reported with its full path; a missing folder stops even root.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    expectCreateError("missing/Image01.gif", (folder / "missing/Image01.gif").string(), ENOENT);
    // A relative name in the current folder lands there.
    saveFile("Image01.gif", picture);
    fs::current_path(before);
    EXPECT_EQ(read((folder / "Image01.gif").string()), picture);
}

TEST_F(SaveFile, ReadOnlyFolder)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    write(target, "kept");
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    expectCreateError(target, target, EACCES);
    EXPECT_EQ(read(target), Bytes({'k', 'e', 'p', 't'}));
}

TEST_F(SaveFile, WriteImageFileEncodesThenSaves)
{
    const Bitmap snapshot = writer_pictures::signSnapshot();
    for (const ExportFormat format : {ExportFormat::Gif, ExportFormat::Png, ExportFormat::Jpg, ExportFormat::Bmp}) {
        const std::string path = (folder / exportFileName(format)).string();
        writeImageFile(format, snapshot, path);
        EXPECT_EQ(read(path), encode(format, snapshot)) << path;
    }
    EXPECT_EQ(namesInFolder(), (std::vector<std::string>{"Image01.bmp", "Image01.gif", "Image01.jpg", "Image01.png"}));
}

} // namespace
