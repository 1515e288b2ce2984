// The command as a script runs it: what it writes, what it says on standard error,
// its exit codes, and that it needs no display.
#include "WindowFixture.h"

#include "CommandRun.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// Only the sample faces' folder, no window: the command is a process of its own.
using Command = WindowTest;

TEST_F(Command, ABatchMakesEveryGoodRowAndNamesEachBadOne)
{
    removeFace(7);
    // Present but unreadable as an image, so this row fails differently from the one whose face
    // file is missing.
    ASSERT_TRUE(writeTextFile(QStringLiteral("Faces/08.bmp"), "ceci n'est pas une image BMP"));
    ASSERT_TRUE(writeTextFile(QStringLiteral("lot.csv"), BatchHeader
                                                             + "01,Salut,,,,,,un.png\n"
                                                               "18,,,,,,,x3.png\n"
                                                               "07,,,,,,,x4.png\n"
                                                               "08,,,,,,,x5.png\n"
                                                               "22,ABCDEFGHIJKLMNOPQRSTUVWX,,,,,,x6.png\n"
                                                               "22,,,,bleu,,,x7.png\n"
                                                               "22,a,,,,,,nulle/part.png\n"
                                                               "22,a,b,c,#0000FF,,,deux.gif\n"));
    const CommandResult run = runCommand({QStringLiteral("--batch"), QStringLiteral("lot.csv")}, folder.path());
    // Code 2 as soon as some rows fail, even though others were made.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(isSign(QStringLiteral("un.png")));
    EXPECT_TRUE(isSign(QStringLiteral("deux.gif")));
    for (int row = 3; row <= 7; ++row)
        EXPECT_FALSE(QFile::exists(QStringLiteral("x%1.png").arg(row)));
    const QString err = run.err;
    // The messages give full paths, so the expected ones are built from the current folder, where
    // the files above were written.
    const QString faces = QDir::current().filePath(QStringLiteral("Faces"));
    for (const QString& expected : {
             QStringLiteral("lot.csv, ligne 3 : le visage « 18 » n'existe pas"),
             QStringLiteral("lot.csv, ligne 4 : Impossible d'ouvrir le fichier \"%1/07.bmp\"").arg(faces),
             QStringLiteral("lot.csv, ligne 5 : Image de bitmap non valide"),
             QStringLiteral("lot.csv, ligne 6 : la ligne 1 a 24 caractères"),
             QStringLiteral("lot.csv, ligne 7 : la couleur de l'écriture « bleu »"),
             QStringLiteral("lot.csv, ligne 8 : Impossible de créer le fichier \"%1\"")
                 .arg(QDir::current().filePath(QStringLiteral("nulle/part.png"))),
             QStringLiteral("lot.csv : 2 pancartes faites, 6 en échec"),
         })
        EXPECT_TRUE(err.contains(expected)) << "missing: " << expected.toStdString() << "\nin:\n" << err.toStdString();
    // The capital and the space matter: the summary's "pancartes" must not match.
    EXPECT_FALSE(err.contains(QStringLiteral("Pancarte "))) << "a short batch shows no progress";
    EXPECT_TRUE(run.out.isEmpty());
}

TEST_F(Command, ALongBatchShowsItsProgressAndItsSummary)
{
    QByteArray csv = BatchHeader;
    // i % 8 runs through faces 20 to 27, and the outputs are s0.png to s24.png.
    for (int i = 0; i < 25; ++i)
        csv += QByteArray::number(20 + i % 8) + ",Ligne " + QByteArray::number(i) + ",,,,,,s" + QByteArray::number(i)
               + ".png\n";
    ASSERT_TRUE(writeTextFile(QStringLiteral("lot.csv"), csv));
    const CommandResult run = runCommand({QStringLiteral("--batch"), QStringLiteral("lot.csv")}, folder.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(isSign(QStringLiteral("s24.png")));
    // Not a terminal: a line at each tenth, the last one complete.
    EXPECT_TRUE(run.err.contains(QStringLiteral("Pancarte 3 sur 25\n")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("Pancarte 25 sur 25\n")));
    // A tenth of 25 is 2.5, first passed at sign 3, and the second tenth is 5, so sign 4 completes
    // none and gets no line.
    EXPECT_FALSE(run.err.contains(QStringLiteral("Pancarte 4 sur 25")));
    EXPECT_TRUE(run.err.endsWith(QStringLiteral("lot.csv : 25 pancartes faites, 0 en échec\n")))
        << run.err.toStdString();
}

TEST_F(Command, AFailedWriteLeavesTheEarlierFileAsItWas)
{
    ASSERT_TRUE(writeTextFile(QStringLiteral("garde.png"), "ancien contenu"));
    // The first of two ways to fail: a file that may not be written. The folder made below, which
    // bears the name of the output, is the second.
    ASSERT_TRUE(QFile::setPermissions(QStringLiteral("garde.png"), QFile::ReadOwner | QFile::ReadGroup));
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("dossier.png")));
    for (const char* target : {"garde.png", "dossier.png"}) {
        const CommandResult run = runCommand({"--face", "05", "-o", target}, folder.path());
        EXPECT_EQ(run.exitCode, 2) << target;
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("vesk-mivalys2-sign : Impossible de créer le fichier \"%1\"")
                                           .arg(QDir::current().filePath(QString::fromLatin1(target)))))
            << run.err.toStdString();
    }
    QFile kept(QStringLiteral("garde.png"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("ancien contenu"));
    // Hidden files are listed as well, since a temporary file may have a name that begins with a
    // dot. Folders are not, so Faces and dossier.png do not appear.
    EXPECT_EQ(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("garde.png")})
        << "a temporary file was left behind";
}

TEST_F(Command, UsageErrorsEndWithCodeOneAndMakeNothing)
{
    ASSERT_TRUE(writeTextFile(QStringLiteral("colonnes.csv"), "visage,texte,sortie\n05,a,a.png\n"));
    // These end with code 1, before any sign is tried; a sign that fails once under way gives 2. A
    // batch file that is absent or has a wrong header belongs with the first kind.
    const struct {
        QStringList args;
        QString said;
    } cases[] = {
        {{"--face", "5", "-o", "a.png", "--couleur", "#000000"}, QStringLiteral("option inconnue « --couleur »")},
        {{"--face", "19", "-o", "a.png"}, QStringLiteral("le visage « 19 » n'existe pas")},
        {{"--batch", "absent.csv"},
         QStringLiteral("Impossible d'ouvrir le fichier \"%1\"").arg(QDir::current().filePath("absent.csv"))},
        {{"--batch", "colonnes.csv"}, QStringLiteral("colonnes.csv : la colonne « visage » de l'en-tête est inconnue")},
    };
    for (const auto& c : cases) {
        const CommandResult run = runCommand(c.args, folder.path());
        EXPECT_EQ(run.exitCode, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("vesk-mivalys2-sign : ") + c.said)) << run.err.toStdString();
        // The pointer to the help is required only of errors in the options, not of those about a
        // batch file.
        if (!c.args.contains("--batch")) {
            EXPECT_TRUE(run.err.endsWith(QStringLiteral("Aide : vesk-mivalys2-sign --help\n")));
        }
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The first case names an existing face and a good output, so the unknown option alone must be
    // enough to prevent the file.
    EXPECT_FALSE(QFile::exists(QStringLiteral("a.png")));
}

TEST_F(Command, HelpAndVersionAnswerInFrenchOnStandardOutput)
{
    const CommandResult help = runCommand({QStringLiteral("--help")}, folder.path());
    EXPECT_EQ(help.exitCode, 0);
    // Standard output is kept as raw bytes and decoded here, whereas err is already text.
    const QString text = QString::fromUtf8(help.out);
    for (const char* option : {"--face", "--line", "--writing", "--board", "--background", "--format", "--faces",
                               "-o FICHIER", "--batch", "--version", "Codes de sortie", "Utilisation"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(option))) << option;
    EXPECT_TRUE(help.err.isEmpty());
    const CommandResult version = runCommand({QStringLiteral("--version")}, folder.path());
    EXPECT_EQ(version.exitCode, 0);
    // Ends with a space: a version must follow, but its number is left open.
    EXPECT_TRUE(version.out.startsWith("vesk-mivalys2-sign (Vesk-Mivalys2) ")) << version.out.toStdString();
}

TEST_F(Command, NeedsNoDisplayAndSaysNothingWhenAllWentWell)
{
    // The environment names a display that does not exist: the command takes Qt's
    // offscreen platform all the same.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // If the command obeyed this, Qt would try to reach the X display named below and could not
    // start.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
    // Without these two variables, a Wayland session on the machine running the tests cannot stand
    // in for the missing display.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const CommandResult run =
        runCommand({"--face", "22", "--line", "Salut", "-o", "sans-ecran.png"}, folder.path(), environment);
    EXPECT_EQ(run.exitCode, 0);
    // Compared with an empty string rather than tested with isEmpty(), so a failure prints what
    // was said.
    EXPECT_EQ(run.err, QString());
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(isSign(QStringLiteral("sans-ecran.png")));
}

TEST_F(Command, FacesFromAnotherFolderMakeTheSameSign)
{
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("ailleurs")));
    // Only face 24 is copied, so the last run below, which asks for 25, finds no file there.
    ASSERT_TRUE(QFile::copy(QStringLiteral("Faces/24.bmp"), QStringLiteral("ailleurs/24.bmp")));
    // Shared by both runs, which then differ only in the working folder, the faces' folder and the
    // output name.
    const QStringList sign{"--face", "24", "--line", "Ici", "--board", "#FFCC00"};
    ASSERT_EQ(runCommand(sign + QStringList{"-o", "ici.png"}, folder.path()).exitCode, 0);
    // From a folder without Faces/, with the faces named elsewhere; the output name
    // still resolves against the working folder.
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("vide")));
    // Both relative paths start from "vide": "../ailleurs" leads to the copied face, and "la.png"
    // lands in "vide", not beside the faces.
    const CommandResult run =
        runCommand(sign + QStringList{"--faces", "../ailleurs", "-o", "la.png"}, folder.filePath("vide"));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QFile here(QStringLiteral("ici.png")), there(QStringLiteral("vide/la.png"));
    ASSERT_TRUE(here.open(QIODevice::ReadOnly) && there.open(QIODevice::ReadOnly));
    // Byte for byte, so the encoding must be the same and not just the picture. As a plain
    // condition, it prints no image data when it fails.
    EXPECT_TRUE(here.readAll() == there.readAll());

    const CommandResult missing =
        runCommand({"--face", "25", "--faces", "../ailleurs", "-o", "non.png"}, folder.filePath("vide"));
    // Face 25 is a valid number whose file is missing, hence 2, where the unknown face 19 above
    // gives 1.
    EXPECT_EQ(missing.exitCode, 2);
    // The path is named in full and resolved, without the "vide/.." it was reached by.
    EXPECT_TRUE(missing.err.contains(QDir::current().filePath(QStringLiteral("ailleurs/25.bmp"))))
        << missing.err.toStdString();
}


} // namespace
