// The safe save: a complete new file or the earlier one untouched, never a torn one.
#include "SaveFolderTest.h"
#include "sign/SaveFile.h"
#include "tests/support/FailingWrites.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace sign;
using failing_writes::FailingCall;
using failing_writes::FileCall;
namespace fs = std::filesystem;

namespace {

// Saves a picture with saveFile into a test folder, then reads the disk back: the bytes, the
// permissions, the kind of file and the names in the folder. A refusal is judged by the text of
// its EFCreateError and by what it leaves behind. The table test empties the folder, sets up one
// kind of target, saves and checks, in that order. The user running the tests matters: giving
// files away and making device nodes need root, while a read-only folder stops users but not root.
class SaveFile : public SaveFolderTest {
protected:
    // Saving to `path` fails with the create error that names `named` and `error`.
    void expectCreateError(const std::string& path, const std::string& named, int error) const
    {
        // ADD_FAILURE records the failure without throwing EFCreateError, so a save that went
        // through cannot be mistaken for a refusal. An exception of another type is not caught
        // here and fails the test in the framework.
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
    // A new file asks for 0666 and loses the bits of the umask: with 022 that gives 0644.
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
             // chmod is not cut by the umask, so the mode is exactly 0640. Under a umask of 022 a
             // new file would have 0644, so a save that forgot the old permissions would show.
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
             // The mode of the old file does not stop a new file from being put under its name,
             // and root may write to a 0444 file anyway. The EACCES expected here, for root as
             // well, therefore has to come from a check the save makes itself.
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
             // Strictly less leaves room for the NUL that strcpy adds. bind then creates the
             // socket's name in the folder, and the name stays there after close, ready for the
             // save to meet.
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
             // A relative link counts from the folder that holds it: Image01.bmp leads to
             // sub/middle, whose ../elsewhere.bmp is taken from sub and so names elsewhere.bmp in
             // the test folder. Taken from the test folder instead, it would point outside it.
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
        // GTEST_SKIP would end the whole test, so the row is passed over by hand and the others
        // still run.
        if (c.needsRoot && !root) {
            std::printf("skipped \"%s\": only root makes device nodes\n", c.what);
            continue;
        }
        // remove_all deletes links without following them, so the /dev/null that one row links to
        // is not touched.
        fs::remove_all(folder);
        fs::create_directory(folder);
        c.make();
        // An ASSERT inside a lambda returns from that lambda alone. Without this check the save
        // would run against a target that was not set up.
        if (HasFatalFailure())
            return;
        // Listed after the setup, so that helper names such as sub or elsewhere.bmp count as
        // already there, and before the save, so that whatever it adds shows up.
        const std::vector<std::string> before = namesInFolder();

        std::string box;
        try {
            saveFile(target, picture);
        } catch (const EFCreateError& e) {
            box = withFinalPeriod(e.message());
        }
        // box stays empty when the save succeeds, so this line judges both outcomes: a row with a
        // reason fails if nothing was thrown, and a row without one fails if an EFCreateError was.
        EXPECT_EQ(box, c.reason.empty() ? "" : withFinalPeriod(createPrefix(target) + c.reason));
        c.check();
        // Nothing added beside it (but the file a dangling link names), no temporary left.
        std::vector<std::string> expected = before;
        // c.what is a char pointer, so one side is made a string to compare the letters and not
        // the addresses. In this row the save itself creates elsewhere.bmp, which `before` could
        // not hold.
        if (c.what == std::string("dangling link"))
            expected = {"Image01.bmp", "elsewhere.bmp"};
        EXPECT_EQ(namesInFolder(), expected);
    }
}

// Root replaces users' files (as editors do): the file stays its owner's and its group's.
TEST_F(SaveFile, AReplacedFileKeepsItsOwnerGroupAndPermissions)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another owner";
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    ASSERT_TRUE(nobody && nogroup);
    const bool unnamedHere = hasUnnamedFiles();
    for (const bool unnamed : {true, false}) {
        if (unnamed && !unnamedHere)
            continue;
        SCOPED_TRACE(unnamed ? "unnamed file" : "hidden file");
        write(target, "the earlier picture");
        ASSERT_EQ(chown(target.c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        // The optional keeps the FailingCall alive until the end of the round. A local inside the
        // if would be gone before saveFile runs, and the hidden round would then test nothing of
        // its own.
        std::optional<FailingCall> noUnnamedFiles;
        if (!unnamed)
            noUnnamedFiles.emplace(FileCall::UnnamedOpen, EOPNOTSUPP);
        saveFile(target, picture);
        struct stat st {};
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody->pw_uid);
        EXPECT_EQ(st.st_gid, nogroup->gr_gid);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(read(target), picture);
    }
    // A new file is the writer's.
    const std::string fresh = (folder / "new.bmp").string();
    saveFile(fresh, picture);
    struct stat st {};
    ASSERT_EQ(stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
}

// The system reads a name up to its first NUL; the save does not let "victim.txt\0.png"
// become "victim.txt".
TEST_F(SaveFile, ANameHoldingANulIsRefused)
{
    const std::string victim = (folder / "victim.txt").string();
    write(victim, "kept");
    try {
        // The length 5 counts the NUL and the four characters of .png; without it the added string
        // would end at the NUL and be empty.
        saveFile(victim + std::string("\0.png", 5), picture);
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.message(), createPrefix(victim + "\\0.png") + NulInNameText);
    }
    EXPECT_EQ(read(victim), bytesOf("kept"));
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"victim.txt"});
}

TEST_F(SaveFile, FolderThatCannotTakeTheFileNamesTheFullPath)
{
    // A relative name is reported with its full path; a missing folder stops even root.
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process, so it is put back further down.
    // expectCreateError records a mismatch without leaving the test, so that line is still
    // reached.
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
    // The file itself is left alone; it is the folder that refuses new names. A save that fell
    // back to overwriting in place could succeed here and lose "kept".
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
