// The safe save: a complete new file or the earlier one untouched, never a torn one.
#include "WriterPictures.h"
#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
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
    static std::string createText(const std::string& path, int error)
    {
        return "Impossible de créer le fichier \"" + path + "\". " + systemErrorText(error);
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

TEST_F(SaveFile, ReplacesAnEarlierFileAndKeepsItsMode)
{
    write(target, "the earlier picture");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    saveFile(target, picture);
    EXPECT_EQ(read(target), picture);
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Image01.bmp"});
}

TEST_F(SaveFile, PictureBehindALinkIsReplacedWhereTheLinkPoints)
{
    const std::string real = (folder / "kept-elsewhere.bmp").string();
    write(real, "the earlier picture");
    fs::create_symlink("kept-elsewhere.bmp", target);
    saveFile(target, picture);
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(read(real), picture);
    EXPECT_EQ(namesInFolder(), (std::vector<std::string>{"Image01.bmp", "kept-elsewhere.bmp"}));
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

TEST_F(SaveFile, ReadOnlyPictureIsNotReplaced)
{
    // Checked on the mode bits as well, so this holds when the tests run as root.
    write(target, "kept");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    expectCreateError(target, target, EACCES);
    EXPECT_EQ(read(target), Bytes({'k', 'e', 'p', 't'}));
    EXPECT_EQ(modeOf(target), 0444u);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Image01.bmp"});
}

TEST_F(SaveFile, FolderInThePlaceOfThePicture)
{
    fs::create_directory(target);
    write((fs::path(target) / "inside").string(), "x");
    expectCreateError(target, target, EISDIR);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::exists(fs::path(target) / "inside"));
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Image01.bmp"});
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
