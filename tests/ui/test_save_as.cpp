// "Enregistrer sous…" (Ctrl+Maj+S, or the save button's second accessible action): the
// sign written into the file named in the desktop's dialog, by the save button's
// atomic save, with the button's failure rules; the dialog's filters and the format
// rule of the named file.
#include "test_export_support.h"

#include "render/SignRenderer.h"
#include "sign/Errors.h"
#include "sign/ScaledWriters.h"
#include "tests/support/FailingWrites.h"
#include "ui/SaveChoice.h"
#include "ui/SaveDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDBusConnection>
#include <QFileDialog>
#include <QTimer>

using namespace export_test;

namespace {

// The key goes to the widget that has the focus, as it would from a real keyboard, so a press made
// from an edit box also proves that the box lets the shortcut through. With no focused widget the
// window itself gets it, since keyClick needs a target.
void pressSaveAs(TForm1& form)
{
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : &form, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
}

// Copies the bytes, so the result stays valid after a temporary vector, such as the one an encoder
// returns, is gone.
QByteArray bytesOf(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

TEST_F(WindowTest, SaveAsWritesTheShownSignIntoTheNamedFileAndLeavesTheSignAsItIs)
{
    createAndShow();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(40, 40));
    doubleClick(form->Edit1, QPoint(20, 10));
    QTest::keyClicks(form->Edit1, QStringLiteral("Salut !"));
    chooseFormat(*form, 1);
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("ailleurs")));
    // Taken before the key is pressed: the expected bytes are made from this state, and the checks
    // at the end compare the live sign with it to show that saving reset nothing.
    const sign::SignState shown = form->signState();
    // Encoded as JPEG although the window's choice is PNG: the format that comes back from the
    // dialog decides what is written.
    const std::vector<std::uint8_t> expected = sign::encode(sign::ExportFormat::Jpg, render::renderSign(shown));
    const QStringList filesBefore = QDir::current().entryList(QDir::Files);

    // One answer for two presses. The first press uses it up, and the second, further down, finds
    // none left and so counts as a cancelled dialog.
    platform.saveDialogAnswers = {SaveTarget{"ailleurs/salut.jpg", sign::ExportFormat::Jpg}};
    // From the line the user types in: the edit box does not keep the key.
    form->Edit1->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(form->Edit1->hasFocus());
    pressSaveAs(*form);

    // An ASSERT, because the next check reads element 0, which would be out of range if the key
    // had opened no dialog.
    ASSERT_EQ(platform.saveDialogRuns.size(), 1u);
    // The dialog offers the format chosen in the window first.
    EXPECT_EQ(platform.saveDialogRuns[0], sign::ExportFormat::Png);
    EXPECT_EQ(fileBytes(QStringLiteral("ailleurs/salut.jpg")), bytesOf(expected));
    // Nothing else: no Image01.*, no clipboard, no box, no reset.
    EXPECT_EQ(QDir::current().entryList(QDir::Files), filesBefore);
    EXPECT_EQ(platform.clipboardWrites, 0);
    EXPECT_TRUE(platform.informationBoxes.empty());
    EXPECT_TRUE(platform.errorBoxes.empty());
    EXPECT_EQ(form->signState().LineTexts, shown.LineTexts);
    EXPECT_TRUE(form->signState().FacePicture == shown.FacePicture);
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Prêt !"));

    // Cancelled: nothing written, nothing said.
    pressSaveAs(*form);
    EXPECT_EQ(platform.saveDialogRuns.size(), 2u);
    EXPECT_TRUE(platform.errorBoxes.empty());
    // The folder still holds just the first file, so the cancelled run added no second one beside
    // it.
    EXPECT_EQ(QDir(QStringLiteral("ailleurs")).entryList(QDir::Files), QStringList{QStringLiteral("salut.jpg")});
}

TEST_F(WindowTest, SaveAsWritesTheSizeAndFormatChosenInTheDialogAndTheButtonItsOwn)
{
    createAndShow();
    doubleClick(form->Edit1, QPoint(20, 10));
    QTest::keyClicks(form->Edit1, QStringLiteral("Grand"));
    // Rendered once for all the cases: nothing in the loop edits the sign, so each save must
    // encode this same picture.
    const sign::Bitmap picture = render::renderSign(form->signState());
    // The third field of a target is the scale. Going by the sizes the dialog shows, ×3 of 132 ×
    // 122 is 396 × 366 and ×2 is 264 × 244. At ×1 the bytes must equal those of the plain PNG
    // writer, so the scaled path may not alter an unscaled save.
    const struct {
        SaveTarget target;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {{"grand.webp", sign::ExportFormat::Webp, 3}, sign::encodeScaled(sign::ExportFormat::Webp, picture, 3)},
        {{"grand.gif", sign::ExportFormat::Gif, 2}, sign::encodeGifScaled(picture, 2)},
        {{"petit.png", sign::ExportFormat::Png, 1}, sign::encodePng(picture)},
    };
    for (const auto& c : cases) {
        // Replaces the whole list, so each press has exactly one answer and a case can't take the
        // target of another.
        platform.saveDialogAnswers = {c.target};
        pressSaveAs(*form);
        EXPECT_EQ(fileBytes(QString::fromStdString(c.target.path)), bytesOf(c.expected)) << c.target.path;
    }
    EXPECT_TRUE(platform.errorBoxes.empty());
    // The save button writes the sign at its own size, whatever the dialog was told.
    chooseFormat(*form, 1);
    // Index 1 of the format choice is PNG, hence Image01.png below. The expected bytes come from
    // the unscaled writer, so a scale kept from a dialog run would show up as a difference.
    clickSave(*form);
    EXPECT_EQ(fileBytes(QStringLiteral("Image01.png")), bytesOf(sign::encodePng(picture)));
}

// The three targets are used in order, one for each press: a name taken by a folder, a write that
// fails, then a plain success. The order matters, since the last press must clear the failure
// caption left by the two before it.
TEST_F(WindowTest, AFailedSaveAsSaysSoAsTheSaveButtonsDoesUntilASaveSucceeds)
{
    createAndShow();
    ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("un-dossier")));
    // A folder behind the name, then a write that fails half-way.
    platform.saveDialogAnswers = {SaveTarget{"un-dossier", sign::ExportFormat::Png},
                                  SaveTarget{"coupe.png", sign::ExportFormat::Png},
                                  SaveTarget{"bon.bmp", sign::ExportFormat::Bmp}};
    const sign::SignState shown = form->signState();

    pressSaveAs(*form);
    ASSERT_EQ(platform.errorBoxes.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test. The rest of the
    // message is left open and is printed if the check fails.
    EXPECT_EQ(platform.errorBoxes[0].rfind("Impossible de créer le fichier", 0), 0u) << platform.errorBoxes[0];
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Échec de la sauvegarde"));
    // The failed save must not have removed or replaced the folder that held the name.
    EXPECT_TRUE(QFileInfo(QStringLiteral("un-dossier")).isDir());

    {
        // The write failures last as long as this object. The inner block ends them before the
        // third press, which has to reach the disk normally.
        const failing_writes::FailingWrites diskFull(failing_writes::WritePlan().failAfter(0, ENOSPC));
        pressSaveAs(*form);
    }
    ASSERT_EQ(platform.errorBoxes.size(), 2u);
    // The write failed after the target was named, yet no file may appear under that name: the
    // user must never find a truncated picture there.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("coupe.png")));
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Échec de la sauvegarde"));
    EXPECT_TRUE(form->signState().FacePicture == shown.FacePicture);

    pressSaveAs(*form);
    // Still the two boxes from the failures: a save that succeeds adds none.
    EXPECT_EQ(platform.errorBoxes.size(), 2u);
    EXPECT_EQ(fileBytes(QStringLiteral("bon.bmp")),
              bytesOf(sign::encode(sign::ExportFormat::Bmp, render::renderSign(form->signState()))));
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Prêt !"));
}

TEST_F(WindowTest, TheSaveButtonOffersSaveAsToScreenReadersWithItsKey)
{
    createAndShow();
    QAccessibleInterface* save = QAccessible::queryAccessibleInterface(form->SavVisu);
    QAccessibleActionInterface* actions = save->actionInterface();
    ASSERT_TRUE(actions);
    const QString saveAs = QString::fromUtf8("Enregistrer sous…");
    // Just the first two names are compared, which leaves room for further actions that Qt may add
    // after them. The press action has to stay first, with the save-as action behind it.
    EXPECT_EQ(actions->actionNames().mid(0, 2), (QStringList{QAccessibleActionInterface::pressAction(), saveAs}));
    // The binding is given in Qt's portable form, \"Ctrl+Shift+S\", not with the French key names.
    EXPECT_EQ(actions->keyBindingsForAction(saveAs), QStringList{QStringLiteral("Ctrl+Shift+S")});
    // No other button offers it.
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(form->BRaz)->actionInterface()->actionNames().contains(saveAs));

    platform.saveDialogAnswers = {SaveTarget{"lu.gif", sign::ExportFormat::Gif}};
    actions->doAction(saveAs);
    // Once the screen reader's call has returned, as for a press.
    EXPECT_TRUE(platform.saveDialogRuns.empty());
    // qWaitFor runs the event loop, which the postponed dialog needs in order to open. Without it
    // the file would never appear, because doAction only schedules the work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(QStringLiteral("lu.gif")); }));
    // The save button itself still saves Image01 as before.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("Image01.gif")));
}

TEST(SaveChoice, TheChosenFormatsFilterComesFirstThenTheOthersInTheChoicesOrder)
{
    using F = sign::ExportFormat;
    // The chosen format moves to the front and the rest keep the order GIF, PNG, JPEG, BMP, WebP.
    // For BMP that gives BMP, GIF, PNG, JPEG, WebP; for GIF, already first, nothing moves.
    const std::pair<F, QStringList> cases[] = {
        {F::Gif,
         {"Image GIF (*.gif)", "Image PNG (*.png)", "Image JPEG (*.jpg *.jpeg)", "Image BMP (*.bmp)", "Image WebP (*.webp)"}},
        {F::Jpg,
         {"Image JPEG (*.jpg *.jpeg)", "Image GIF (*.gif)", "Image PNG (*.png)", "Image BMP (*.bmp)", "Image WebP (*.webp)"}},
        {F::Bmp,
         {"Image BMP (*.bmp)", "Image GIF (*.gif)", "Image PNG (*.png)", "Image JPEG (*.jpg *.jpeg)", "Image WebP (*.webp)"}},
    };
    for (const auto& [chosen, texts] : cases) {
        QStringList got;
        for (const SaveFilter& filter : saveFilters(chosen))
            got << filterText(filter);
        EXPECT_EQ(got, texts);
        EXPECT_EQ(saveFilters(chosen).front().format, chosen);
    }
    EXPECT_EQ(suggestedName(F::Png), QStringLiteral("Image01.png"));
    EXPECT_EQ(sizeChoiceLabel(), QStringLiteral("Taille :"));
    // Each side is multiplied by the scale: 4 × 132 = 528 and 4 × 122 = 488.
    EXPECT_EQ(sizeChoiceText(1), QString::fromUtf8("×1 (132 × 122)"));
    EXPECT_EQ(sizeChoiceText(4), QString::fromUtf8("×4 (528 × 488)"));
}

TEST(SaveChoice, AKnownExtensionNamesTheFormatElseTheFilterInForceDoes)
{
    using F = sign::ExportFormat;
    // Each row is the path, the filter in force and the format expected. Case is ignored, so
    // \"a.JPEG\" is JPEG despite the GIF filter. Only the last part of the path counts:
    // \"dossier.png/nom\" has its dot in the folder's name and falls back to GIF. A trailing dot
    // leaves an empty extension, so \"point.final.\" takes the filter too.
    const std::tuple<const char*, F, F> cases[] = {
        {"/tmp/a.png", F::Gif, F::Png},      {"/tmp/a.JPEG", F::Gif, F::Jpg},  {"b.jpg", F::Bmp, F::Jpg},
        {"b.Bmp", F::Png, F::Bmp},           {"c.gif", F::Jpg, F::Gif},        {"sans-extension", F::Bmp, F::Bmp},
        {"point.final.", F::Png, F::Png},    {"photo.WebP", F::Jpg, F::Webp},   {"dossier.png/nom", F::Gif, F::Gif},
    };
    for (const auto& [path, filter, expected] : cases)
        EXPECT_EQ(formatForSaveName(path, filter), expected) << path;
}

// Where no portal answers, Qt's own dialog carries the size choice, named for screen
// readers and after the dialog's own fields.
TEST_F(WindowTest, QtsDialogOffersTheSizesAndGivesTheOnePicked)
{
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus answers: the portal's dialog would be asked";
    createAndShow();
    QString folder = QDir::currentPath();
    QStringList offered;
    QString accessibleName;
    // Queued before runSaveDialog is called, because that call returns only when the dialog
    // closes. The shot fires inside the dialog's own event loop, where the dialog is the active
    // modal widget. The locals captured by reference outlive that call.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("sizeChoice"));
        ASSERT_TRUE(sizes);
        for (int i = 0; i < sizes->count(); ++i)
            offered << sizes->itemText(i);
        accessibleName = sizes->accessibleName();
        // Index 1 is the second entry, ×2, which is why the target's scale must come back as 2.
        sizes->setCurrentIndex(1);
        dialog->selectFile(QStringLiteral("grand.webp"));
        // Invoked by name because accept is protected in QFileDialog and can't be called directly
        // from here.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const std::optional<SaveTarget> target = runSaveDialog(form.get(), sign::ExportFormat::Png, folder);
    EXPECT_EQ(offered, (QStringList{sizeChoiceText(1), sizeChoiceText(2), sizeChoiceText(3), sizeChoiceText(4)}));
    EXPECT_EQ(accessibleName, QStringLiteral("Taille de l'image"));
    // Guards the dereferences below: an empty optional means that the dialog was cancelled.
    ASSERT_TRUE(target);
    EXPECT_TRUE(QString::fromStdString(target->path).endsWith(QStringLiteral("/grand.webp")));
    // PNG was the format offered, but the typed name ends in .webp, and a known extension wins
    // over the filter.
    EXPECT_EQ(target->format, sign::ExportFormat::Webp);
    EXPECT_EQ(target->scale, 2);
}
