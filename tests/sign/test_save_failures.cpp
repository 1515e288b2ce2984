// The save while the system fails under it (a full disk, a failing flush or rename, no
// unnamed files, no /proc): the earlier picture stays whole and nothing is left over.
// The failures are the process's own calls, made to fail by FailingWrites.
#include "SaveFolderTest.h"
#include "sign/SaveFile.h"
#include "tests/support/FailingWrites.h"

#include <cerrno>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace sign;
using failing_writes::FailingCall;
using failing_writes::FailingWrites;
using failing_writes::FileCall;
using failing_writes::WritePlan;
namespace fs = std::filesystem;

namespace {

using SaveFailure = SaveFolderTest;

// A hidden file as the save names its temporaries where there are no unnamed files.
std::string temporaryOf(const std::string& picture, const std::string& letters)
{
    return "." + picture + ".vesk-mivalys2-" + letters;
}

// The bytes go to a file without a name until they are complete, so a crash while
// writing leaves nothing. Where the file system has no unnamed files they go to a
// hidden file, and one of our naming that an older crash left beside the picture goes
// at the next save; others' files stay, however much their names look like ours.
TEST_F(SaveFailure, WhatTheFolderHoldsWhileWriting)
{
    if (!hasUnnamedFiles())
        GTEST_SKIP() << "this file system has no unnamed files";
    const std::string stale = temporaryOf("Image01.bmp", "k3Zq8a");
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "no unnamed files");
        fs::remove_all(folder);
        fs::create_directory(folder);
        write((folder / stale).string(), "left by a crash");
        write((folder / temporaryOf("Image01.png", "k3Zq8a")).string(), "another picture's");
        write((folder / ".Image01.bmp.mine").string(), "not ours");
        write((folder / ".Image01.bmp.backup").string(), "not ours: a name and six letters");
        write((folder / ".Image01.bmp.k3Zq8a").string(), "not ours either");
        write((folder / temporaryOf("Image01.bmp", "k3Zq8")).string(), "not ours: five letters");
        write(target, "the earlier picture");
        const std::vector<std::string> before = namesInFolder();

        std::vector<std::string> whileWriting;
        {
            std::optional<FailingCall> noUnnamedFiles;
            if (!unnamed)
                noUnnamedFiles.emplace(FileCall::UnnamedOpen, EOPNOTSUPP);
            FailingWrites watch(WritePlan().before([&] {
                if (whileWriting.empty())
                    whileWriting = namesInFolder();
            }));
            saveFile(target, picture);
            EXPECT_GT(watch.calls(), 0);
            if (noUnnamedFiles) {
                EXPECT_EQ(noUnnamedFiles->failures(), 1);
            }
        }
        EXPECT_EQ(read(target), picture);
        if (unnamed) {
            // Nothing named while writing, and nothing looked for.
            EXPECT_EQ(whileWriting, before);
            EXPECT_EQ(namesInFolder(), before);
        } else {
            std::vector<std::string> others = before;
            others.erase(std::find(others.begin(), others.end(), stale));
            ASSERT_EQ(whileWriting.size(), others.size() + 1) << "a hidden file while writing";
            EXPECT_TRUE(std::includes(whileWriting.begin(), whileWriting.end(), others.begin(), others.end()));
            EXPECT_EQ(namesInFolder(), others);
        }
    }
}

// A batch saves many pictures into one folder: a saver reads the folder for leftovers
// once, so that no save costs more for the files already there.
TEST_F(SaveFailure, ASaverReadsAFolderForLeftoversOnce)
{
    FailingCall noUnnamedFiles(FileCall::UnnamedOpen, EOPNOTSUPP);
    write((folder / temporaryOf("a.png", "AAAAAA")).string(), "left by a crash");
    FileSaver saver;
    saver.save((folder / "a.png").string(), picture);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"a.png"});

    write((folder / temporaryOf("b.png", "BBBBBB")).string(), "left after the folder was read");
    saver.save((folder / "b.png").string(), picture);
    EXPECT_EQ(namesInFolder(), (std::vector<std::string>{temporaryOf("b.png", "BBBBBB"), "a.png", "b.png"}));
    // A new saver (the next run) reads it again.
    FileSaver().save((folder / "b.png").string(), picture);
    EXPECT_EQ(namesInFolder(), (std::vector<std::string>{"a.png", "b.png"}));
    EXPECT_EQ(noUnnamedFiles.failures(), 3);
}

// A name as long as the file system takes (255 bytes) is saved and replaced on both
// roads: the temporary name, which holds the picture's, must fit too.
TEST_F(SaveFailure, NamesAsLongAsTheFileSystemTakesAreSavedAndReplaced)
{
    std::vector<std::string> names;
    for (std::size_t length = 245; length <= 255; ++length)
        names.push_back(std::string(length - 4, 'n') + ".png");
    std::string accents;
    for (int i = 0; i < 127; ++i)
        accents += "é";
    names.push_back(accents + "a"); // 255 bytes, two to a character
    const bool unnamedHere = hasUnnamedFiles();
    for (const bool unnamed : {true, false}) {
        if (unnamed && !unnamedHere)
            continue;
        for (const std::string& name : names) {
            SCOPED_TRACE(std::to_string(name.size()) + " bytes" + (unnamed ? ", unnamed file" : ", hidden file"));
            fs::remove_all(folder);
            fs::create_directory(folder);
            std::optional<FailingCall> noUnnamedFiles;
            if (!unnamed)
                noUnnamedFiles.emplace(FileCall::UnnamedOpen, EOPNOTSUPP);
            const std::string path = (folder / name).string();
            for (const char* step : {"new", "replaced"}) {
                SCOPED_TRACE(step);
                try {
                    saveFile(path, picture);
                } catch (const Exception& e) {
                    ADD_FAILURE() << e.what();
                }
                EXPECT_EQ(read(path), picture);
                EXPECT_EQ(namesInFolder(), std::vector<std::string>{name});
            }
        }
    }
}

// A hidden file that a crash left beside a picture of the longest name is known for
// ours at the next save, and goes; it is named in whole characters.
TEST_F(SaveFailure, TheLeftoverOfALongNameGoesAtItsNextSave)
{
    std::string name;
    for (int i = 0; i < 127; ++i)
        name += "é";
    name += "a";
    const std::string path = (folder / name).string();
    write(path, "the earlier picture");
    FailingCall noUnnamedFiles(FileCall::UnnamedOpen, EOPNOTSUPP);
    // The crash: the process ends while the hidden file is being written.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FailingWrites crash(WritePlan().before([] { _exit(0); }));
        try {
            saveFile(path, picture);
        } catch (...) {
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save never wrote";
    const std::vector<std::string> afterCrash = namesInFolder();
    ASSERT_EQ(afterCrash.size(), 2u);
    const std::string leftover = afterCrash[0] == name ? afterCrash[1] : afterCrash[0];
    EXPECT_EQ(leftover.front(), '.');
    EXPECT_LE(leftover.size(), 255u);
    // The picture's name kept in it is a beginning of the name, in whole "é" (two bytes).
    const std::size_t mark = leftover.rfind(".vesk-mivalys2-");
    ASSERT_NE(mark, std::string::npos) << leftover;
    const std::string kept = leftover.substr(1, mark - 1);
    EXPECT_FALSE(kept.empty()) << leftover;
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << leftover;
    EXPECT_EQ(kept.size() % 2, 0u) << "cut inside a character: " << leftover;

    FileSaver().save(path, picture);
    EXPECT_EQ(read(path), picture);
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{name});
}

TEST_F(SaveFailure, ShortWritesAndInterruptionsStillWriteEverything)
{
    FailingWrites dribble(WritePlan().writeAtMost(1000).interruptEvery(3));
    saveFile(target, picture);
    EXPECT_EQ(read(target), picture);
    EXPECT_GT(dribble.calls(), 64);
    EXPECT_GT(dribble.failures(), 20) << "interruptions";
}

// Whatever fails on the way (a write, the flush, the rename), the earlier file keeps its
// content and no temporary is left, on both roads.
TEST_F(SaveFailure, AFailureLeavesTheEarlierFileAndNoTemporary)
{
    const bool unnamedHere = hasUnnamedFiles();
    struct Failure {
        const char* what;
        std::optional<WritePlan> writes;
        std::optional<std::pair<FileCall, int>> call;
    };
    const Failure failures[] = {
        {"disk full at once", WritePlan().failAfter(0, ENOSPC), {}},
        {"disk full half-way", WritePlan().failAfter(30000, ENOSPC).writeAtMost(10000), {}},
        {"device error", WritePlan().failAfter(0, EIO), {}},
        {"nothing written", WritePlan().failAfter(0, 0), {}},
        {"flush", {}, std::pair{FileCall::Fsync, EIO}},
        {"rename", {}, std::pair{FileCall::Rename, EIO}},
    };
    const std::string earlier = "the earlier picture";
    for (const bool unnamed : {true, false}) {
        if (unnamed && !unnamedHere)
            continue;
        for (const Failure& failure : failures) {
            SCOPED_TRACE(std::string(failure.what) + (unnamed ? ", unnamed file" : ", hidden file"));
            write(target, earlier);
            {
                std::optional<FailingCall> noUnnamedFiles;
                if (!unnamed)
                    noUnnamedFiles.emplace(FileCall::UnnamedOpen, EOPNOTSUPP);
                std::optional<FailingWrites> writes;
                std::optional<FailingCall> call;
                if (failure.writes)
                    writes.emplace(*failure.writes);
                else
                    call.emplace(failure.call->first, failure.call->second);
                try {
                    saveFile(target, picture);
                    ADD_FAILURE() << "no failure";
                } catch (const EWriteError& e) {
                    EXPECT_STREQ(e.what(), "Erreur d'écriture dans le flux");
                }
                EXPECT_GT(writes ? writes->failures() : call->failures(), 0) << "the failure was never met";
            }
            EXPECT_EQ(read(target), bytesOf(earlier));
            EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Image01.bmp"});
        }
    }

    // Without an earlier file no file is left at all.
    fs::remove(target);
    {
        FailingWrites full(WritePlan().failAfter(0, ENOSPC));
        EXPECT_THROW(writeImageFile(ExportFormat::Png, writer_pictures::signSnapshot(),
                                    (folder / "Image01.png").string()),
                     EWriteError);
        EXPECT_EQ(full.failures(), 1);
    }
    EXPECT_TRUE(namesInFolder().empty());
}

// Without /proc an unnamed file cannot be given a name: the save writes a hidden file
// instead and succeeds.
TEST_F(SaveFailure, AnUnnamedFileThatCannotBeNamedGivesWayToAHiddenOne)
{
    if (!hasUnnamedFiles())
        GTEST_SKIP() << "this file system has no unnamed files";
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "replacing a file" : "a new file");
        if (earlier)
            write(target, "the earlier picture");
        FailingCall noProc(FileCall::Link, ENOENT);
        saveFile(target, picture);
        EXPECT_GT(noProc.failures(), 0);
        EXPECT_EQ(read(target), picture);
        EXPECT_EQ(namesInFolder(), std::vector<std::string>{"Image01.bmp"});
    }
}

} // namespace
