// A save that fails: before the preview (the clipboard), at the file, or at the reset
// after a complete file. The error box says why; what was done before stays done.
#include "test_export_support.h"

#include "tests/support/FailingWrites.h"

#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include <QPointer>

#include <cerrno>
#include <functional>
#include <optional>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace export_test;

namespace {

constexpr sign::TColor Red = sign::fromRgb(255, 0, 0);
constexpr sign::TColor Green = sign::fromRgb(0, 160, 0);

std::string inFolder(const char* name)
{
    return QDir::currentPath().toStdString() + "/" + name;
}

} // namespace

TEST_F(WindowTest, AClipboardThatCannotBeSetStopsTheSaveBeforeThePreview)
{
    const sign::Bitmap earlierContent(3, 3, sign::rgb(1, 2, 3));
    createAndShow();
    platform.colorDialogAnswers = {Red};
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    platform.clipboard = earlierContent;
    platform.clipboardHeld = true;
    TImage* const stored = form->Visu2;
    const sign::Bitmap face = form->Visu->picture();
    takeReads();

    clickSave(*form);

    EXPECT_EQ(platform.errorBoxes, std::vector<std::string>{"Impossible d'ouvrir le Presse-papiers : Accès refusé."});
    EXPECT_TRUE(platform.informationBoxes.empty());
    // No preview, no file, the clipboard, the face and the sign as they were, and the
    // status saying that the save failed.
    EXPECT_EQ(form->Visu2, stored);
    EXPECT_TRUE(previewsOn(*form).empty());
    EXPECT_TRUE(folderEntries().empty()) << folderEntries().join(' ').toStdString();
    EXPECT_EQ(platform.clipboard, earlierContent);
    EXPECT_EQ(form->Visu->picture(), face);
    EXPECT_EQ(form->Shape2->brushColor(), Red);
    EXPECT_TRUE(takeReads().empty()) << "the sign was reset";
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Échec de la sauvegarde"));

    // The reset takes the notice back.
    QTest::mouseClick(form->BRaz, Qt::LeftButton);
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Prêt !"));
}

TEST_F(WindowTest, WhatOtherProgramsDoToTheClipboardAfterwardsNeitherFailsNorChangesTheSave)
{
    const struct Case {
        const char* name;
        std::function<void(FakePlatform&)> otherProgram;
    } cases[] = {
        {"takes it and holds it", [](FakePlatform& p) { p.clipboardHeld = true; }},
        {"empties it", [](FakePlatform& p) { p.clipboard.reset(); }},
        {"puts a picture of its own", [](FakePlatform& p) { p.clipboard = sign::Bitmap(156, 179, sign::rgb(9, 9, 9)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        createAndShow();
        platform.colorDialogAnswers = {Red};
        QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
        chooseFormat(*form, 1);
        const sign::Bitmap before = render();
        platform.onClipboardWrite = [&] { c.otherProgram(platform); };

        clickSave(*form);

        EXPECT_TRUE(platform.errorBoxes.empty()) << platform.errorBoxes.front();
        EXPECT_EQ(platform.informationBoxes, std::vector<std::string>{SavedText});
        EXPECT_EQ(platform.clipboardWrites, 1);
        EXPECT_EQ(decodeFile(QStringLiteral("Image01.png")), snapshot_rule::snapshotByRule(before));
        EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Prêt !"));

        form.reset();
        platform = FakePlatform();
        QFile::remove(QStringLiteral("Image01.png"));
    }
}

namespace {

// A disk that fills up under the save, for as long as it is set.
std::optional<failing_writes::FailingWrites> diskFull;

struct FileFailure {
    const char* name;
    int format;
    std::function<void(TForm1&)> prepare;
    std::function<std::string()> text;
    bool permissionOnly; // root writes regardless
    std::function<void(TForm1&)> clear; // takes the obstacle away again
};

const FileFailure fileFailures[] = {
    {"FolderInTheFilesPlace", 1,
     [](TForm1&) { ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("Image01.png"))); },
     [] { return "Impossible de créer le fichier \"" + inFolder("Image01.png") + "\". Le nom désigne un dossier."; },
     false, [](TForm1&) { QDir::current().rmdir(QStringLiteral("Image01.png")); }},
    {"FifoInTheFilesPlace", 1, [](TForm1&) { ASSERT_EQ(mkfifo("Image01.png", 0666), 0); },
     [] {
         return "Impossible de créer le fichier \"" + inFolder("Image01.png")
                + "\". Le nom ne désigne pas un fichier ordinaire.";
     },
     false, [](TForm1&) { QFile::remove(QStringLiteral("Image01.png")); }},
    {"ReadOnlyFile", 3,
     [](TForm1&) {
         QFile file(QStringLiteral("Image01.bmp"));
         ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         file.write("an earlier picture");
         file.close();
         ASSERT_EQ(chmod("Image01.bmp", 0444), 0);
     },
     [] { return "Impossible de créer le fichier \"" + inFolder("Image01.bmp") + "\". Accès refusé."; }, false,
     [](TForm1&) { chmod("Image01.bmp", 0644); }},
    {"FolderThatCannotBeWritten", 0, [](TForm1&) { ASSERT_EQ(chmod(".", 0555), 0); },
     [] { return "Impossible de créer le fichier \"" + inFolder("Image01.gif") + "\". Accès refusé."; }, true,
     [](TForm1&) { chmod(".", 0755); }},
    {"DiskThatFillsUp", 2,
     [](TForm1& form) {
         // An earlier save of this format, then a write that stops part-way.
         chooseFormat(form, 2);
         clickSave(form);
         ASSERT_TRUE(QFile::exists(QStringLiteral("Image01.jpg")));
         diskFull.emplace(failing_writes::WritePlan().failAfter(1000, ENOSPC));
     },
     [] { return std::string("Erreur d'écriture dans le flux."); }, false,
     [](TForm1&) {
         EXPECT_GT(diskFull->failures(), 0) << "the disk never filled up";
         diskFull.reset();
     }},
};

class FileFailureTest : public WindowTest, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        diskFull.reset();
        chmod(".", 0755);
        WindowTest::TearDown();
    }
};

} // namespace

TEST_P(FileFailureTest, KeepsThePreviewAndTheSign)
{
    const FileFailure& c = fileFailures[GetParam()];
    if (c.permissionOnly && geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root";
    createAndShow();
    c.prepare(*form);
    if (HasFatalFailure())
        return;
    platform.informationBoxes.clear();
    const QStringList entriesBefore = folderEntries();
    const QByteArray fileBefore = fileBytes(QString::fromLatin1(FileNames[c.format]));

    // A sign of its own: a two-line face, a red board.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(40, 40));
    platform.colorDialogAnswers = {Red};
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    chooseFormat(*form, c.format);
    const sign::Bitmap before = render();
    takeReads();

    const sign::Bitmap face = form->Visu->picture();
    clickSave(*form);
    chmod(".", 0755);

    EXPECT_EQ(platform.errorBoxes, std::vector<std::string>{c.text()});
    EXPECT_TRUE(platform.informationBoxes.empty());
    // The earlier file, or the folder in its place, is untouched and nothing is left over.
    EXPECT_EQ(folderEntries(), entriesBefore);
    EXPECT_EQ(fileBytes(QString::fromLatin1(FileNames[c.format])), fileBefore);
    // The preview stays on the window, over the status label's lowest rows.
    ASSERT_NE(form->Visu2, nullptr);
    EXPECT_EQ(previewsOn(*form), std::vector<TImage*>{form->Visu2});
    EXPECT_TRUE(form->Visu2->isVisible());
    EXPECT_EQ(form->Visu2->picture(), snapshot_rule::snapshotByRule(before));
    EXPECT_EQ(region(render(), PreviewRect), snapshot_rule::snapshotByRule(before));
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Échec de la sauvegarde"));
    // The sign was not reset and keeps its face.
    EXPECT_TRUE(takeReads().empty());
    EXPECT_EQ(form->Shape2->brushColor(), Red);
    EXPECT_TRUE(form->Pancarte3->isHidden());
    EXPECT_EQ(form->Visu->picture(), face);
    const sign::Bitmap after = render();
    const QRect sign(24, 59, 132, 122);
    EXPECT_EQ(region(after, sign), region(before, sign));

    // With the obstacle gone, saving again writes exactly the sign as it was composed.
    c.clear(*form);
    platform.errorBoxes.clear();
    clickSave(*form);
    EXPECT_TRUE(platform.errorBoxes.empty()) << platform.errorBoxes.front();
    EXPECT_EQ(platform.informationBoxes, std::vector<std::string>{SavedText});
    // The very bytes that the sign as composed gives in that format.
    const std::vector<std::uint8_t> expected =
        sign::encode(sign::ExportFormat(c.format), snapshot_rule::snapshotByRule(before));
    EXPECT_EQ(fileBytes(QString::fromLatin1(FileNames[c.format])),
              QByteArray(reinterpret_cast<const char*>(expected.data()), qsizetype(expected.size())));
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Prêt !"));
}

INSTANTIATE_TEST_SUITE_P(Save, FileFailureTest, ::testing::Range(0, int(std::size(fileFailures))),
                         [](const ::testing::TestParamInfo<int>& info) { return fileFailures[info.param].name; });

TEST_F(WindowTest, AMissingResetFaceAfterACompleteFileKeepsThePreview)
{
    createAndShow();
    platform.colorDialogAnswers = {Red};
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(40, 40));
    removeFace(20);
    chooseFormat(*form, 1);
    const sign::Bitmap before = render();
    const sign::Bitmap face = form->Visu->picture();

    clickSave(*form);

    EXPECT_EQ(platform.errorBoxes,
              std::vector<std::string>{"Impossible d'ouvrir le fichier \"" + inFolder("Faces/20.bmp")
                                       + "\". Le fichier spécifié est introuvable."});
    EXPECT_TRUE(platform.informationBoxes.empty());
    EXPECT_EQ(decodeFile(QStringLiteral("Image01.png")), snapshot_rule::snapshotByRule(before));
    ASSERT_NE(form->Visu2, nullptr);
    EXPECT_EQ(previewsOn(*form), std::vector<TImage*>{form->Visu2});
    // The file is whole, so the label says it was saved.
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Image sauvegardée"));
    // The reset went as far as the face: layout and colours are reset, and the sign
    // keeps the face it had.
    expectResetSign(*form);
    EXPECT_EQ(form->Visu->picture(), face);
}

TEST_F(WindowTest, ALaterSaveReplacesAFailedSavesPreview)
{
    createAndShow();
    platform.colorDialogAnswers = {Red, Green};
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("Image01.png")));
    chooseFormat(*form, 1);
    const sign::Bitmap first = snapshot_rule::snapshotByRule(render());
    clickSave(*form);
    ASSERT_EQ(platform.errorBoxes.size(), 1u);
    const QPointer<TImage> older = form->Visu2;
    ASSERT_FALSE(older.isNull());

    // The user resets, paints the board green and saves as GIF.
    QTest::mouseClick(form->BRaz, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    chooseFormat(*form, 0);
    const sign::Bitmap second = snapshot_rule::snapshotByRule(render());
    ASSERT_NE(first, second);
    sign::Bitmap shownAtBox;
    platform.onInformationBox = [&](const std::string&) { shownAtBox = region(render(), PreviewRect); };
    clickSave(*form);

    EXPECT_EQ(platform.errorBoxes.size(), 1u);
    EXPECT_EQ(platform.informationBoxes, std::vector<std::string>{SavedText});
    EXPECT_EQ(shownAtBox, second) << "the later preview is not the one shown";
    // The failed save's preview went when the next save made its own, and the saved
    // one is gone too: no picture of an earlier sign comes back, and none piles up.
    EXPECT_EQ(form->Visu2, nullptr);
    EXPECT_TRUE(older.isNull());
    EXPECT_TRUE(previewsOn(*form).empty());
    EXPECT_NE(region(render(), PreviewRect), first);
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Prêt !"));
    const sign::Bitmap saved = decodeFile(QStringLiteral("Image01.gif"));
    if (distinctColours(second) <= 256)
        EXPECT_EQ(saved, second);
    else
        EXPECT_GT(psnr(saved, second), 30.0);
}
