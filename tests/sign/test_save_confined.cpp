// A save kept inside one folder, as a batch file from someone else gets: names, ".."
// and links that lead out of it are refused before anything is written, and the
// caller sees what a name leads to before the save goes on.
#include "SaveFolderTest.h"
#include "sign/Descriptor.h"
#include "sign/SaveFile.h"

#include <fcntl.h>
#include <functional>
#include <stdexcept>

using namespace sign;
namespace fs = std::filesystem;

namespace {

// Two sibling folders under the test's own: saves may land in `allowed`, and `outside` holds a
// file that an escape would replace. A test takes its rules from rules(), which lends out the
// descriptor kept in base.
class ConfinedSave : public SaveFolderTest {
protected:
    fs::path allowed; // the folder the saves may write in
    fs::path outside; // beside it
    Descriptor base;

    void SetUp() override
    {
        SaveFolderTest::SetUp();
        allowed = folder / "lot";
        outside = folder / "dehors";
        fs::create_directories(allowed / "sous");
        fs::create_directory(outside);
        write((outside / "victime.png").string(), "not to be replaced");
        // O_PATH gives a handle that only locates the folder, which is enough to resolve names
        // from it.
        base = Descriptor(open(allowed.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(base.valid());
    }

    // The descriptor is lent, not handed over, so base must stay open while a saver uses these
    // rules, and rules made before base is replaced hold the old number.
    SaveRules rules(bool confined) const
    {
        return {.baseFolder = base.get(),
                .baseFolderName = allowed.string(),
                .showName = {},
                .confined = confined,
                .checkTarget = {}};
    }

    // Device and inode together name a file whatever path leads to it. stat follows links, so a
    // link yields the identity of its target.
    static FileIdentity identityOf(const fs::path& path)
    {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return {st.st_dev, st.st_ino};
    }
};

TEST_F(ConfinedSave, NamesAndLinksThatLeadOutAreRefused)
{
    const std::string outsideText = OutsideFolderText;
    struct Case {
        const char* name;
        // Runs after the folder has been emptied and rebuilt, so the links of one case never meet
        // those of another.
        std::function<void()> make;
        const char* landsAt; // under `allowed`; nullptr: refused
    };
    // Links and ".." are allowed as long as they stay inside: "sous/../x.png" goes down one and up
    // one and lands, while "sous/../../x.png" climbs above the folder. A relative link counts from
    // the folder that holds it, so "../x.png" in sous lands in `allowed`.
    const Case cases[] = {
        {"x.png", [] {}, "x.png"},
        {"sous/x.png", [] {}, "sous/x.png"},
        {"sous/../x.png", [] {}, "x.png"},
        {"./sous//x.png", [] {}, "sous/x.png"},
        {"lien/x.png", [&] { fs::create_symlink("sous", allowed / "lien"); }, "sous/x.png"},
        {"pendant.png", [&] { fs::create_symlink("sous/cible.png", allowed / "pendant.png"); }, "sous/cible.png"},
        {"sous/retour.png", [&] { fs::create_symlink("../x.png", allowed / "sous/retour.png"); }, "x.png"},
        {"../x.png", [] {}, nullptr},
        {"sous/../../x.png", [] {}, nullptr},
        {"fuite/x.png", [&] { fs::create_symlink("../dehors", allowed / "fuite"); }, nullptr},
        {"absolu/x.png", [&] { fs::create_symlink(outside, allowed / "absolu"); }, nullptr},
        {"x.png", [&] { fs::create_symlink("../dehors/victime.png", allowed / "x.png"); }, nullptr},
        {"x.png", [&] { fs::create_symlink("sous/../../dehors/victime.png", allowed / "x.png"); }, nullptr},
        {"x.png",
         [&] {
             // Here folding the text gives the wrong answer: "sous/haut/.." looks like "sous",
             // which is inside. Followed step by step, haut leads back to `allowed`, the next ".."
             // leaves it, and the name ends at the file in dehors.
             fs::create_symlink("..", allowed / "sous/haut");
             fs::create_symlink("sous/haut/../dehors/victime.png", allowed / "x.png");
         },
         nullptr},
        {"boucle/x.png", [&] { fs::create_symlink("boucle", allowed / "boucle"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(allowed);
        fs::create_directories(allowed / "sous");
        // The old descriptor still refers to the folder just removed, not to the new one of the
        // same name, so it is opened again before rules() reads it.
        base = Descriptor(open(allowed.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        c.make();
        FileSaver saver(rules(true));
        std::string refusal;
        try {
            const FileIdentity written = saver.save(c.name, picture);
            // Ends the test if a name that had to be refused was written, since landsAt is null
            // then and the lines below build a path from it.
            ASSERT_TRUE(c.landsAt) << "written";
            EXPECT_EQ(read((allowed / c.landsAt).string()), picture);
            EXPECT_EQ(written, identityOf(allowed / c.landsAt));
        } catch (const EFCreateError& e) {
            refusal = e.message();
        }
        if (!c.landsAt) {
            // A link to itself never leads anywhere, inside or out, so the reason given is the
            // system's own for too many links.
            const std::string reason = std::string(c.name) == "boucle/x.png" ? systemErrorText(ELOOP) : outsideText;
            EXPECT_EQ(refusal, createPrefix(fullPath(allowed.string() + "/" + c.name)) + reason);
        } else {
            EXPECT_EQ(refusal, "");
        }
        EXPECT_EQ(namesIn(outside), std::vector<std::string>{"victime.png"});
        EXPECT_EQ(read((outside / "victime.png").string()), bytesOf("not to be replaced"));
        // The parent is listed as well, so a temporary file left beside the two folders would
        // show.
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"dehors", "lot"}));
    }

    // An absolute name, even one inside the folder, is refused as it is shown.
    const std::string absolute = (allowed / "x.png").string();
    try {
        FileSaver(rules(true)).save(absolute, picture);
        ADD_FAILURE() << "no failure";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.message(), createPrefix(absolute) + outsideText);
    }
}

TEST_F(ConfinedSave, WithoutConfinementNamesStillStartFromTheBaseFolder)
{
    FileSaver saver(rules(false));
    saver.save("x.png", picture);
    // The same kind of name that is refused above: without confinement, ".." from the base folder
    // reaches its sibling.
    saver.save("../dehors/y.png", picture);
    EXPECT_EQ(read((allowed / "x.png").string()), picture);
    EXPECT_EQ(read((outside / "y.png").string()), picture);
}

TEST_F(ConfinedSave, TheCallerSeesWhatANameLeadsToBeforeAnythingIsWritten)
{
    const fs::path batch = allowed / "lot.csv";
    write(batch.string(), "face,output");
    fs::create_symlink("lot.csv", allowed / "alias.png");
    std::vector<SaveTarget> seen;
    SaveRules checked = rules(true);
    // The target is recorded before the check throws, so the refused save can be examined too. The
    // lambda holds references to seen and batch, which must outlive the saver.
    checked.checkTarget = [&](const SaveTarget& target) {
        seen.push_back(target);
        if (target.existing == identityOf(batch))
            throw std::runtime_error("the batch file");
    };
    FileSaver saver(checked);

    const FileIdentity written = saver.save("sous/nouveau.png", picture);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].folder, identityOf(allowed / "sous"));
    EXPECT_EQ(seen[0].name, "nouveau.png");
    EXPECT_FALSE(seen[0].existing);
    EXPECT_EQ(written, identityOf(allowed / "sous/nouveau.png"));

    // The check's own exception comes out of save as it was thrown, not turned into a save error.
    EXPECT_THROW(saver.save("alias.png", picture), std::runtime_error);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].folder, identityOf(allowed));
    // The name reported is that of the file the link leads to, not the alias that was asked for;
    // going by the name given, the caller would not recognise its batch file.
    EXPECT_EQ(seen[1].name, "lot.csv");
    EXPECT_EQ(read(batch.string()), bytesOf("face,output"));
    // The link is still there and no temporary file has joined it, so the refusal came without a
    // trace in the folder.
    EXPECT_EQ(namesIn(allowed), (std::vector<std::string>{"alias.png", "lot.csv", "sous"}));
}

} // namespace
