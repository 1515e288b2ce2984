// Batch files from someone else, through the command as a script runs it: each hostile
// row or file gets a clear refusal or the documented behaviour, with its exit code and
// message, and nothing is written where the batch may not write.
#include "WindowFixture.h"

#include "CommandRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only the sample faces' folder, no window: the command is a process of its own.
using BatchCommand = WindowTest;

// The bytes of a literal that holds NULs.
template <std::size_t N>
QByteArray bytes(const char (&text)[N])
{
    // N counts the NUL that ends the literal, hence N - 1. Passing the length keeps the NULs
    // inside: built from the pointer alone, the array would stop at the first one and
    // `victim.txt\0.png` would lose its end.
    return QByteArray(text, N - 1);
}

// A file that cannot be opened reads as empty, so a comparison with known, non-empty bytes also
// fails when the file has gone.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a message on standard error may hold: no control character but the line
// breaks, so nothing a batch file holds can act on the terminal.
void expectHarmlessForATerminal(const QString& err)
{
    // The text is already decoded from UTF-8, so the two bytes C2 9B arrive here as the single
    // character 0x9B, which the second range catches together with DEL.
    for (const QChar c : err)
        if ((c.unicode() < 0x20 && c != u'\n') || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) {
            ADD_FAILURE() << "control character " << int(c.unicode()) << " in:\n" << err.toStdString();
            // One report for each message is enough; the rest of the text is already printed.
            return;
        }
}

// Batch files from someone else: each hostile row or file gets a clear refusal or the
// documented behaviour, with its exit code and message, and nothing is written where
// the batch may not write.
TEST_F(BatchCommand, HostileBatchFilesAreRefusedAndWriteNothingOutsideTheirFolder)
{
    const QString here = QDir::current().path();
    // Read before any case runs, so that later checks compare with the face as it was at the
    // start.
    const QByteArray face01 = fileBytes(QStringLiteral("Faces/01.bmp"));
    // Messages cut a quoted text at 40 characters.
    const QString absolute = here + QStringLiteral("/absolu.png");
    // The length of the working folder's path varies from run to run, so the expected text is cut
    // by the same rule: 40 characters are shown whole, 41 become the first 40 and an ellipsis.
    const QString shownAbsolute = absolute.size() > 40 ? absolute.left(40) + QStringLiteral("…") : absolute;
    QByteArray emoji;
    for (int i = 0; i < 23; ++i)
        emoji += "\xF0\x9F\x98\x80";
    // Returns a check to be run after the command. Path and bytes are captured by value, because
    // the closure outlives this call's arguments.
    const auto keeps = [](const QString& path, const QByteArray& bytes) {
        return [path, bytes] { EXPECT_EQ(fileBytes(path), bytes) << path.toStdString(); };
    };
    const auto absent = [](const QString& path) {
        return [path] { EXPECT_FALSE(QFile::exists(path)) << path.toStdString(); };
    };
    // One batch run: `prepare` sets up the folder, `csv` is written to `batch`, `more` is added to
    // the command line, each text of `said` must appear in standard error, and `checks` look at
    // the files left behind.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QByteArray csv;
        QString batch; // where the csv goes, and the --batch argument
        QStringList more;
        int exitCode;
        QStringList said;
        std::vector<std::function<void()>> checks;
    };
    const Case cases[] = {
        {"a NUL in an output", [] { ASSERT_TRUE(writeTextFile(QStringLiteral("victim.txt"), "victime")); },
         BatchHeader + bytes("05,a,,,,,,victim.txt\0.png\n"), "lot.csv", {}, 2,
         {"lot.csv, ligne 2 : la colonne « output » contient un caractère de contrôle (\\x00)"},
         {keeps("victim.txt", "victime")}},
        {"a NUL naming the batch file", [] {}, BatchHeader + bytes("05,a,,,,,,lot.csv\0.png\n"), "lot.csv", {}, 2,
         {"lot.csv, ligne 2 : la colonne « output » contient un caractère de contrôle (\\x00)"},
         {keeps("lot.csv", BatchHeader + bytes("05,a,,,,,,lot.csv\0.png\n"))}},
        {"outputs out of the batch's folder", [] { ASSERT_TRUE(QDir::current().mkdir("sous")); },
         BatchHeader + "05,a,,,,,,../haut.png\n05,a,,,,,," + here.toUtf8() + "/absolu.png\n05,a,,,,,,/dev/full.png\n"
             "01,a,,,,,,../Faces/01.bmp\n",
         "sous/lot.csv", {"--faces", "Faces"}, 2,
         {"sous/lot.csv, ligne 2 : le fichier à écrire « ../haut.png » remonte d'un dossier (..) : un lot n'écrit que "
          "dans son dossier (ou dans celui de --out-dir), sauf avec --allow-any-path",
          "sous/lot.csv, ligne 3 : le fichier à écrire « " + shownAbsolute + " » est un chemin absolu : un lot "
          "n'écrit que dans son dossier",
          "sous/lot.csv, ligne 4 : le fichier à écrire « /dev/full.png » est un chemin absolu",
          "sous/lot.csv, ligne 5 : le fichier à écrire « ../Faces/01.bmp » remonte d'un dossier",
          "sous/lot.csv : 0 pancarte faite, 4 en échec"},
         {absent("haut.png"), absent("absolu.png"), absent("/dev/full.png"), keeps("Faces/01.bmp", face01)}},
        {"links out of the batch's folder",
         [] {
             // The names in this case hold no `..` and are not absolute, so a check of the text
             // alone would let them pass. The refusal has to come when the file is created, which
             // is why the message differs from that of the case before.
             ASSERT_TRUE(writeTextFile(QStringLiteral("victim.txt"), "victime"));
             ASSERT_TRUE(QDir::current().mkdir("sous"));
             // A link's target is read from the link's own folder: this one leads from sous/ to
             // victim.txt in the working folder.
             ASSERT_TRUE(QFile::link(QStringLiteral("../victim.txt"), QStringLiteral("sous/x.png")));
             // Here the folder is the link: haut/y.png would land as y.png in the working folder,
             // where the check looks for it.
             ASSERT_TRUE(QFile::link(QStringLiteral(".."), QStringLiteral("sous/haut")));
         },
         BatchHeader + "05,a,,,,,,x.png\n05,a,,,,,,haut/y.png\n", "sous/lot.csv", {}, 2,
         {"sous/lot.csv, ligne 2 : Impossible de créer le fichier \"" + here
              + "/sous/x.png\". Le nom mène hors du dossier permis",
          "sous/lot.csv, ligne 3 : Impossible de créer le fichier \"" + here
              + "/sous/haut/y.png\". Le nom mène hors du dossier permis"},
         {keeps("victim.txt", "victime"), absent("y.png")}},
        {"the faces the command reads",
         [] {
             // With its file gone, face 07 tests that the name alone is protected: the batch must
             // not create a face that is missing.
             ASSERT_TRUE(QFile::remove(QStringLiteral("Faces/07.bmp")));
             // The opposite case: the name is harmless, but the link leads to face 01, so the
             // command has to look at the file behind the name.
             ASSERT_TRUE(QFile::link(QStringLiteral("Faces/01.bmp"), QStringLiteral("lien.bmp")));
         },
         BatchHeader + "05,a,,,,,,Faces/01.bmp\n05,a,,,,,,Faces/07.bmp\n05,a,,,,,,lien.bmp\n", "lot.csv", {}, 2,
         {"lot.csv, ligne 2 : le fichier à écrire « Faces/01.bmp » est le visage 01 que lit la commande : il n'est "
          "jamais remplacé",
          "lot.csv, ligne 3 : le fichier à écrire « Faces/07.bmp » est le visage 07",
          "lot.csv, ligne 4 : le fichier à écrire « lien.bmp » est le visage 01"},
         {keeps("Faces/01.bmp", face01), absent("Faces/07.bmp")}},
        {"--format png and the batch file as an output", [] {}, BatchHeader + "05,a,,,,,,lot.csv\n", "lot.csv",
         {"--format", "png"}, 2, {"lot.csv, ligne 2 : le fichier à écrire « lot.csv » est le fichier de lot lui-même"},
         {keeps("lot.csv", BatchHeader + "05,a,,,,,,lot.csv\n")}},
        {"three rows with one output", [] {}, BatchHeader + "05,un,,,,,,d.png\n06,deux,,,,,,d.png\n07,trois,,,,,,./d.png\n",
         "lot.csv", {}, 2,
         {"lot.csv, ligne 3 : le fichier à écrire « d.png » est déjà celui de la ligne 2",
          "lot.csv, ligne 4 : le fichier à écrire « ./d.png » est déjà celui de la ligne 2",
          "lot.csv : 1 pancarte faite, 2 en échec"},
         {[] {
             // Makes the first row's sign alone and compares the bytes. The three rows differ in
             // face and text, so equality shows that neither later row replaced d.png.
             ASSERT_EQ(runCommand({"--face", "05", "--line", "un", "-o", "seul.png"}, QDir::current().path()).exitCode, 0);
             EXPECT_EQ(fileBytes("d.png"), fileBytes("seul.png")) << "not the first row's sign";
         }}},
        {"a link to a file an earlier row wrote",
         [] { ASSERT_TRUE(QFile::link(QStringLiteral("e.png"), QStringLiteral("alias.png"))); },
         BatchHeader + "05,un,,,,,,e.png\n06,deux,,,,,,alias.png\n", "lot.csv", {}, 2,
         {"lot.csv, ligne 3 : le fichier à écrire « alias.png » est le fichier que la ligne 2 vient d'écrire"}, {}},
        {"escape sequences", [] {},
         BatchHeader + "05,a,,,\x1B]0;pwned\x07,,,e.png\n\x1B[2J,a,,,,,,f.png\n05,\xC2\x9B" "31m,,,,,,g.png\n", "lot.csv", {}, 2,
         {"lot.csv, ligne 2 : la colonne « writing » contient un caractère de contrôle (\\x1B)",
          "lot.csv, ligne 3 : la colonne « face » contient un caractère de contrôle (\\x1B)",
          "lot.csv, ligne 4 : la colonne « line1 » contient un caractère de contrôle (\\xC2\\x9B)"},
         {absent("e.png"), absent("f.png"), absent("g.png")}},
        {"a line of 2 MiB", [] {}, BatchHeader + "05," + QByteArray(2 << 20, 'x') + "\n", "lot.csv", {}, 1,
         {"vesk-mivalys2-sign : lot.csv : la ligne 2 dépasse 1 Mio, la limite d'une ligne de lot\n"}, {}},
        {"an empty batch file", [] {}, QByteArray(), "lot.csv", {}, 1,
         {"vesk-mivalys2-sign : lot.csv : le fichier est vide : il faut une ligne d'en-tête"}, {}},
        {"23 emoji on a line", [] {}, BatchHeader + "05," + emoji + ",,,,,,e.png\n", "lot.csv", {}, 2,
         {"lot.csv, ligne 2 : la ligne 1 compte 46 unités : 23 au plus, comme dans la fenêtre, où un émoji compte "
          "pour deux"},
         {absent("e.png")}},
        {"a long output in a folder that is not there", [] {},
         BatchHeader + "05,a,,,,,,nulle-part/" + QByteArray(4000, 'n') + ".png\n", "lot.csv", {}, 2,
         {"lot.csv, ligne 2 : Impossible de créer le fichier \"" + here + "/nulle-part/" + QString(29, u'n')
          + "…\". Le fichier spécifié est introuvable"},
         {}},
        {"a face beyond the window's bounds in --faces",
         [] {
             // The oversized face goes into a folder of its own, chosen with --faces, so the
             // sample faces stay as they are for the next cases.
             ASSERT_TRUE(QDir::current().mkdir("grandes"));
             QByteArray large = fileBytes(QStringLiteral("Faces/24.bmp"));
             // A real face followed by 17 MiB of zeros: its start is unchanged and only the file's
             // size is out of bounds.
             large += QByteArray(17 << 20, '\0');
             ASSERT_TRUE(writeTextFile(QStringLiteral("grandes/24.bmp"), large));
         },
         BatchHeader + "24,a,,,,,,e.png\n", "lot.csv", {"--faces", "grandes"}, 2,
         {"lot.csv, ligne 2 : Image de bitmap non valide"}, {absent("e.png")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs before the batch file is written, because some cases create the folder that the
        // file goes into.
        c.prepare();
        // A failed ASSERT inside a lambda leaves only that lambda. Without this test the case
        // would go on with a half-prepared folder.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(writeTextFile(c.batch, c.csv));
        // The batch path is given relative to the command's working folder, and the messages are
        // expected to quote it in that form.
        const CommandResult run = runCommand(QStringList{"--batch", c.batch} + c.more, folder.path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        for (const QString& said : c.said)
            EXPECT_TRUE(run.err.contains(said)) << "missing: " << said.toStdString() << "\nin:\n" << run.err.toStdString();
        // Checked for each case, not only the one with escape sequences, since file names and
        // cells are quoted in the other messages too.
        expectHarmlessForATerminal(run.err);
        // Bounds what is quoted from the file: a name of 4000 characters or a line of 2 MiB must
        // not be echoed whole.
        EXPECT_LT(run.err.size(), 2000);
        for (const auto& check : c.checks)
            check();

        // The next case starts from the sample faces alone.
        for (const QString& name : QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System))
            if (name != QStringLiteral("Faces"))
                QFileInfo(name).isDir() && !QFileInfo(name).isSymLink() ? QDir(name).removeRecursively()
                                                                         : QFile::remove(name);
        // QFile::copy does not overwrite, so the face has to go first. The result is ignored,
        // because the case about the faces has already removed it.
        QFile::remove(QStringLiteral("Faces/07.bmp"));
        // Puts back the face that one case removes, so the order of the cases does not matter.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VESK_SOURCE_DIR "/Faces/07.bmp"), QStringLiteral("Faces/07.bmp")));
    }
}

// Where the working folder has no Faces/, the command reads the sample faces installed
// beside it: a batch replaces none of those, and does not create a face that a link
// among them names either.
TEST_F(BatchCommand, TheFacesABatchLeavesAloneAreTheOnesTheCommandReads)
{
    // Builds a small installation under inst/: the command in bin/ and the faces in
    // share/vesk-mivalys2/Faces.
    QDir here = QDir::current();
    const QString installedFaces = QStringLiteral("inst/share/vesk-mivalys2/Faces");
    ASSERT_TRUE(here.mkpath(QStringLiteral("inst/bin")));
    // The parent has to exist before Faces is moved into it below, as a rename creates no folders.
    ASSERT_TRUE(here.mkpath(QStringLiteral("inst/share/vesk-mivalys2")));
    const QString program = here.filePath(QStringLiteral("inst/bin/vesk-mivalys2-sign"));
    // A copy in inst/bin, so that the installed faces lie at a fixed place beside the program that
    // runs.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VESK_SIGN_COMMAND), program));
    // Adds the owner's right to execute to whatever rights the copy has; without it the program
    // could not start.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    // Moved, not copied: a Faces/ left in the working folder could be found first, and the
    // installed ones would not be tested.
    ASSERT_TRUE(here.rename(QStringLiteral("Faces"), installedFaces));
    // Face 08 is a link to a file of the batch's folder that is not there yet.
    ASSERT_TRUE(QFile::remove(installedFaces + "/08.bmp"));
    // Three steps up from Faces lead through vesk-mivalys2 and share to inst, so the link names
    // inst/nouveau.bmp, an ordinary output for the batch written below.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../../nouveau.bmp"), installedFaces + "/08.bmp"));
    const QByteArray face07 = fileBytes(installedFaces + "/07.bmp");
    // An unreadable face would give empty bytes, and the comparison after the run could then pass
    // with no face there at all.
    ASSERT_FALSE(face07.isEmpty());
    // Three rows: an installed face that exists, the missing file that face 08 links to, and a
    // harmless output which shows that the batch goes on after refusals.
    ASSERT_TRUE(writeTextFile(QStringLiteral("inst/lot.csv"), BatchHeader
                                                                  + "05,a,,,,,,share/vesk-mivalys2/Faces/07.bmp\n"
                                                                    "05,b,,,,,,nouveau.bmp\n"
                                                                    "05,c,,,,,,fait.png\n"));

    // The working folder is inst, which holds the batch file but no Faces/ of its own.
    const CommandResult run = runProgram(program, {"--batch", "lot.csv"}, here.filePath(QStringLiteral("inst")));
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    for (const QString& said : {QStringLiteral("lot.csv, ligne 2 : le fichier à écrire « share/vesk-mivalys2/Faces/07.bmp » "
                                              "est le visage 07 que lit la commande : il n'est jamais remplacé"),
                               QStringLiteral("lot.csv, ligne 3 : le fichier à écrire « nouveau.bmp » est le visage 08"),
                               QStringLiteral("lot.csv : 1 pancarte faite, 2 en échec")})
        EXPECT_TRUE(run.err.contains(said)) << "missing: " << said.toStdString() << "\nin:\n" << run.err.toStdString();
    EXPECT_EQ(fileBytes(installedFaces + "/07.bmp"), face07);
    // Had the second row written this file, the link would have given face 08 a new picture.
    EXPECT_FALSE(QFile::exists(QStringLiteral("inst/nouveau.bmp")));
    // The faces were found: the good row is made.
    EXPECT_TRUE(isSign(QStringLiteral("inst/fait.png")));
}

// Only a regular file or standard input is read, and either as it comes: what never
// ends, or never begins, is answered at once.
TEST_F(BatchCommand, ABatchIsARegularFileOrStandardInput)
{
    // Nothing writes to this pipe, so a plain open for reading would block; the run would then end
    // at the 60-second wait with exit code -1 instead of 1.
    ASSERT_EQ(mkfifo("tube.csv", 0666), 0);
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("dossier.csv")));
    const QString notRegular = QStringLiteral("Le nom ne désigne pas un fichier ordinaire");
    // /dev/zero appears twice on purpose. By name it is refused for its kind before being read; as
    // standard input it is read, and since it holds no line break the limit of 1 MiB for a line
    // has to stop it.
    const struct {
        QString batch;
        QString standardInput;
        QString said;
    } cases[] = {
        {"/dev/zero", "", "Impossible d'ouvrir le fichier \"/dev/zero\". " + notRegular},
        {"/dev/urandom", "", "Impossible d'ouvrir le fichier \"/dev/urandom\". " + notRegular},
        {"tube.csv", "", "Impossible d'ouvrir le fichier \"" + QDir::current().filePath("tube.csv") + "\". " + notRegular},
        {"dossier.csv", "",
         "Impossible d'ouvrir le fichier \"" + QDir::current().filePath("dossier.csv") + "\". Le nom désigne un dossier"},
        {"-", "/dev/zero", "(entrée standard) : la ligne 1 dépasse 1 Mio, la limite d'une ligne de lot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch.toStdString());
        // For the named files the standard input is an empty string, which leaves the process
        // without a redirected input.
        const CommandResult run = runCommand({"--batch", c.batch}, folder.path(),
                                             QProcessEnvironment::systemEnvironment(), c.standardInput);
        EXPECT_EQ(run.exitCode, 1);
        // Compares the whole of standard error, so an extra line or a missing prefix fails as
        // well.
        EXPECT_EQ(run.err, "vesk-mivalys2-sign : " + c.said + "\n");
    }

    // From standard input, the outputs are named from the working folder.
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("sous")));
    // The file lies in sous/ but is passed as standard input, where its folder means nothing: the
    // sign has to appear in the working folder.
    ASSERT_TRUE(writeTextFile(QStringLiteral("sous/lot.csv"), BatchHeader + "05,a,,,,,,entree.png\n"));
    const CommandResult run = runCommand({"--batch", "-"}, folder.path(), QProcessEnvironment::systemEnvironment(),
                                         QDir::current().filePath(QStringLiteral("sous/lot.csv")));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The summary goes to standard error even when each row succeeds, and uses « (entrée standard)
    // » in place of a file name.
    EXPECT_EQ(run.err, QStringLiteral("(entrée standard) : 1 pancarte faite, 0 en échec\n"));
    EXPECT_TRUE(isSign(QStringLiteral("entree.png")));
}

TEST_F(BatchCommand, ABatchWritesBesideItselfInOutDirOrAnywhereWhenAllowed)
{
    // The subfolders are made by the test: an output in a folder that does not exist is refused,
    // as a case above shows.
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("sous/plus-bas")));
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("pancartes")));
    const QString absolute = QDir::current().filePath(QStringLiteral("absolu.png"));
    // A `.` inside a path stays in the folder and is accepted, unlike `..`.
    ASSERT_TRUE(writeTextFile(QStringLiteral("sous/lot.csv"),
                              BatchHeader + "05,a,,,,,,ici.png\n05,b,,,,,,plus-bas/./encore.png\n"));
    // Seen from sous/, ../haut.png is haut.png in the working folder; the second row names its
    // file by an absolute path.
    ASSERT_TRUE(writeTextFile(QStringLiteral("sous/libre.csv"),
                              BatchHeader + "05,a,,,,,,../haut.png\n05,b,,,,,," + absolute.toUtf8() + "\n"));

    EXPECT_EQ(runCommand({"--batch", "sous/lot.csv"}, folder.path()).exitCode, 0);
    EXPECT_TRUE(isSign(QStringLiteral("sous/ici.png")));
    EXPECT_TRUE(isSign(QStringLiteral("sous/plus-bas/encore.png")));

    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("pancartes/plus-bas")));
    // The same batch file with another base: `pancartes` is taken from the working folder, not
    // from sous/ where the batch file lies, and the rows' subfolder is kept below it.
    EXPECT_EQ(runCommand({"--batch", "sous/lot.csv", "--out-dir", "pancartes"}, folder.path()).exitCode, 0);
    EXPECT_TRUE(isSign(QStringLiteral("pancartes/ici.png")));
    EXPECT_TRUE(isSign(QStringLiteral("pancartes/plus-bas/encore.png")));

    // Run first without the option, so that the files found after the next run can only come from
    // --allow-any-path.
    EXPECT_EQ(runCommand({"--batch", "sous/libre.csv"}, folder.path()).exitCode, 2);
    EXPECT_FALSE(QFile::exists(QStringLiteral("haut.png")));
    EXPECT_FALSE(QFile::exists(absolute));
    const CommandResult anywhere = runCommand({"--batch", "sous/libre.csv", "--allow-any-path"}, folder.path());
    EXPECT_EQ(anywhere.exitCode, 0) << anywhere.err.toStdString();
    EXPECT_TRUE(isSign(QStringLiteral("haut.png")));
    EXPECT_TRUE(isSign(absolute));

    const CommandResult missing = runCommand({"--batch", "sous/lot.csv", "--out-dir", "nulle-part"}, folder.path());
    // A missing output folder stops the batch as a whole with exit code 1 and one message, instead
    // of failing row by row with 2.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, QStringLiteral("vesk-mivalys2-sign : le dossier des fichiers à écrire « nulle-part » ne "
                                          "s'ouvre pas : Le fichier spécifié est introuvable\n"));
}

// Root replaces a user's file as an editor would: the file stays the user's.
TEST_F(BatchCommand, AFileRootReplacesKeepsItsOwnerAndGroup)
{
    // Changing a file's owner needs root, so for other users the test is skipped and not failed.
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another owner";
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    // The lookups return null when the system lacks the account or the group, and both are
    // dereferenced below.
    ASSERT_TRUE(nobody && nogroup);
    ASSERT_TRUE(writeTextFile(QStringLiteral("sienne.png"), "ancien contenu"));
    ASSERT_EQ(chown("sienne.png", nobody->pw_uid, nogroup->gr_gid), 0);
    // A mode unlike that of a newly created file, which is 0644 under the common umask 022, so a
    // replacement that forgets the old rights shows.
    ASSERT_EQ(chmod("sienne.png", 0640), 0);
    ASSERT_TRUE(writeTextFile(QStringLiteral("lot.csv"), BatchHeader + "05,a,,,,,,sienne.png\n"));
    // Covers both ways of writing, a single sign and a batch. The second run replaces what the
    // first one wrote, so it also starts from a file that had to keep its owner.
    for (const QStringList& args : {QStringList{"--face", "05", "-o", "sienne.png"}, QStringList{"--batch", "lot.csv"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CommandResult run = runCommand(args, folder.path());
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        struct stat st {};
        ASSERT_EQ(stat("sienne.png", &st), 0);
        EXPECT_EQ(st.st_uid, nobody->pw_uid);
        EXPECT_EQ(st.st_gid, nogroup->gr_gid);
        // The mask drops the file type bits and keeps the permissions together with the set-id and
        // sticky bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // The file began as plain text, so a picture here shows that it really was replaced and
        // not merely left alone with its old owner.
        EXPECT_TRUE(isSign(QStringLiteral("sienne.png")));
    }
}

} // namespace
