// Saving the sign with the save button: the snapshot, the clipboard, the preview, the
// file of the chosen format, the reset and the information box.
#include "test_export_support.h"

#include "sign/Errors.h"
#include "ui/QtPlatform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QTimer>

using namespace export_test;

namespace {

constexpr sign::TColor Red = sign::fromRgb(255, 0, 0);

// What the window's on-screen surface holds (not a fresh rendering).
QImage onScreen(TForm1& form)
{
    return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(WindowTest, SaveWritesTheSnapshotThenResetsTheSignAndReportsOnce)
{
    createAndShow();
    // A sign far from the reset: a two-line face, own text, a red board, PNG.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(40, 40));
    doubleClick(form->Edit1, QPoint(20, 10));
    QTest::keyClicks(form->Edit1, QStringLiteral("Salut !"));
    platform.colorDialogAnswers = {Red};
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    chooseFormat(*form, 1);
    ASSERT_EQ(form->RadioGroup1->ItemIndex(), 1);
    ASSERT_TRUE(form->Pancarte3->isHidden());
    TImage* const stored = form->Visu2;
    QTest::qWait(50);

    const sign::Bitmap before = render();
    const sign::Bitmap snapshot = snapshot_rule::snapshotByRule(before);
    const QImage screenBefore = onScreen(*form);
    takeReads();

    struct AtBox {
        QString label;
        sign::Bitmap preview, window, visu;
        QImage screen;
        std::vector<std::string> reads;
    } atBox;
    platform.onInformationBox = [&](const std::string&) {
        atBox.label = form->Label1->caption();
        if (form->Visu2 && form->Visu2 != stored)
            atBox.preview = form->Visu2->picture();
        atBox.window = render();
        atBox.visu = form->Visu->picture();
        atBox.screen = onScreen(*form);
        atBox.reads = takeReads();
    };
    clickSave(*form);

    EXPECT_TRUE(platform.errorBoxes.empty()) << platform.errorBoxes.front();
    EXPECT_EQ(platform.informationBoxes, std::vector<std::string>{SavedText});

    // While the box is up: the preview holds the picture the pixel rule cuts from the
    // window, it lies on the window above the status label's lowest rows, the sign has
    // been reset, and nothing has been repainted on the screen since the click.
    EXPECT_EQ(atBox.label, QString::fromUtf8("Image sauvegardée"));
    EXPECT_EQ(atBox.preview, snapshot);
    EXPECT_EQ(region(atBox.window, PreviewRect), snapshot);
    EXPECT_EQ(atBox.visu, sampleFace(20));
    EXPECT_EQ(atBox.reads, std::vector<std::string>{"Faces//20.bmp"});
    EXPECT_EQ(atBox.screen, screenBefore) << "the window was repainted before the box";

    // After the box.
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Prêt !"));
    EXPECT_EQ(form->Visu2, nullptr);
    EXPECT_TRUE(previewsOn(*form).empty());
    EXPECT_EQ(stored->parent(), form.get()) << "the stored Visu2 left the window";
    expectResetSign(*form);
    EXPECT_EQ(form->Visu->picture(), sampleFace(20));
    EXPECT_EQ(form->Pancarte1->caption(), QStringLiteral("Salut !"));
    EXPECT_EQ(form->Edit1->text(), QStringLiteral("Salut !"));
    EXPECT_EQ(form->Pancarte2->caption(), QStringLiteral("---"));
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);

    // Only the chosen format's file, holding the snapshot exactly; no temporary left.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("Image01.png")});
    EXPECT_EQ(decodeFile(QStringLiteral("Image01.png")), snapshot);

    // The clipboard keeps the window's corner, not the snapshot.
    EXPECT_EQ(platform.clipboardWrites, 1);
    ASSERT_TRUE(platform.clipboard.has_value());
    EXPECT_EQ(platform.clipboard->width, 156);
    EXPECT_EQ(platform.clipboard->height, 179);
    EXPECT_EQ(*platform.clipboard, snapshot_rule::cropTopLeft(before, 156, 179));

    // Where the preview was, the window shows again what it showed before the save.
    const QRect statusAndPreview(188, 47, 140, 131);
    EXPECT_EQ(region(render(), statusAndPreview), region(before, statusAndPreview));
}

TEST_F(WindowTest, AColourEqualToTheWindowColourIsSavedWhite)
{
    const sign::Pixel windowPixel = sign::toPixel(sign::WindowColor);
    const sign::Pixel white = sign::rgb(255, 255, 255);
    const struct Case {
        const char* name;
        TSpeedButton* TForm1::*button;
    } cases[] = {
        {"writing", &TForm1::SpeedButton2},
        {"background", &TForm1::SpeedButton3},
        {"board", &TForm1::SpeedButton4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        createAndShow();
        platform.colorDialogAnswers = {sign::WindowColor};
        QTest::mouseClick((*form).*(c.button), Qt::LeftButton);
        chooseFormat(*form, 3);
        const sign::Bitmap before = render();
        ASSERT_EQ(pixel(before, 0, 178), windowPixel);

        clickSave(*form);
        ASSERT_TRUE(platform.errorBoxes.empty()) << platform.errorBoxes.front();
        const sign::Bitmap saved = decodeFile(QStringLiteral("Image01.bmp"));
        ASSERT_EQ(saved.width, 132);
        ASSERT_EQ(saved.height, 122);

        // On the window the colour shows; in the file each of those pixels is white and
        // every other pixel is the window's own.
        int keyed = 0;
        for (int y = 0; y < 122; ++y)
            for (int x = 0; x < 132; ++x) {
                const sign::Pixel shown = pixel(before, 24 + x, 57 + y);
                if (shown == windowPixel)
                    ++keyed;
                ASSERT_EQ(saved.at(x, y) | 0xFF000000u, shown == windowPixel ? white : shown)
                    << "at " << x << "," << y;
            }
        EXPECT_GT(keyed, 20) << "the colour hardly shows on the sign";
        form.reset();
        QFile::remove(QStringLiteral("Image01.bmp"));
    }
}

TEST_F(WindowTest, EachFormatWritesItsOwnFileBesideTheOthers)
{
    createAndShow();
    std::vector<QByteArray> written;
    for (int format = 0; format < 4; ++format) {
        SCOPED_TRACE(FileNames[format]);
        chooseFormat(*form, format);
        const sign::Bitmap snapshot = snapshot_rule::snapshotByRule(render());
        clickSave(*form);
        ASSERT_TRUE(platform.errorBoxes.empty()) << platform.errorBoxes.front();
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), format);

        const QString name = QString::fromLatin1(FileNames[format]);
        const QByteArray bytes = fileBytes(name);
        written.push_back(bytes);
        const sign::Bitmap saved = decodeFile(name);
        ASSERT_EQ(saved.width, 132);
        ASSERT_EQ(saved.height, 122);
        switch (format) {
        case 0:
            EXPECT_TRUE(bytes.startsWith("GIF87a"));
            // A snapshot of few colours survives the palette exactly.
            if (distinctColours(snapshot) <= 256)
                EXPECT_EQ(saved, snapshot);
            else
                EXPECT_GT(psnr(saved, snapshot), 30.0);
            break;
        case 1:
            EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
            EXPECT_EQ(saved, snapshot);
            break;
        case 2:
            EXPECT_TRUE(bytes.startsWith("\xff\xd8\xff"));
            EXPECT_TRUE(bytes.contains("JFIF"));
            EXPECT_NE(saved, snapshot); // lossy, but close
            EXPECT_GT(psnr(saved, snapshot), 30.0);
            break;
        case 3:
            EXPECT_TRUE(bytes.startsWith("BM"));
            EXPECT_EQ(bytes.size(), 64470);
            EXPECT_EQ(saved, snapshot);
            break;
        }
    }
    EXPECT_EQ(folderEntries(), (QStringList{"Image01.bmp", "Image01.gif", "Image01.jpg", "Image01.png"}));
    EXPECT_EQ(platform.informationBoxes, std::vector<std::string>(4, SavedText));

    // Saving a changed sign again as PNG replaces that file alone.
    doubleClick(form->Edit2, QPoint(20, 10));
    QTest::keyClicks(form->Edit2, QStringLiteral("encore"));
    chooseFormat(*form, 1);
    const sign::Bitmap snapshot = snapshot_rule::snapshotByRule(render());
    clickSave(*form);
    ASSERT_TRUE(platform.errorBoxes.empty()) << platform.errorBoxes.front();
    EXPECT_NE(fileBytes(QStringLiteral("Image01.png")), written[1]);
    EXPECT_EQ(decodeFile(QStringLiteral("Image01.png")), snapshot);
    for (int format : {0, 2, 3})
        EXPECT_EQ(fileBytes(QString::fromLatin1(FileNames[format])), written[std::size_t(format)])
            << FileNames[format];
    EXPECT_EQ(folderEntries().size(), 4);
}

TEST_F(WindowTest, WithTheDesktopsClipboardAndBoxTheSaveGoesThroughToo)
{
    QtPlatform desktop;
    form = std::make_unique<TForm1>(desktop);
    showWindow();
    chooseFormat(*form, 3);
    const sign::Bitmap before = render();

    // Answers the information box once it is up, after looking at it.
    struct Box {
        bool seen = false;
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::Critical;
        QStringList buttons;
        bool previewShown = false;
    } box;
    auto* poll = new QTimer(form.get());
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown || !shown->isVisible())
            return;
        poll->stop();
        box = {true, shown->windowTitle(), shown->text(), shown->icon(), {}, form->Visu2 != nullptr};
        for (QAbstractButton* button : shown->buttons())
            box.buttons << button->text();
        shown->accept();
    });
    poll->start(20);
    clickSave(*form);

    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.title, QStringLiteral("Vesk-Mivalys2"));
    EXPECT_EQ(box.text, QString::fromUtf8(SavedText));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(box.previewShown);
    EXPECT_EQ(decodeFile(QStringLiteral("Image01.bmp")), snapshot_rule::snapshotByRule(before));
    EXPECT_EQ(form->Label1->caption(), QString::fromUtf8("Prêt !"));
    // The clipboard holds the window's corner for other programs: as PNG and BMP by
    // name, and as an image for Qt programs.
    const sign::Bitmap corner = snapshot_rule::cropTopLeft(before, 156, 179);
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    EXPECT_TRUE(offered->formats().contains(QStringLiteral("image/png"))) << offered->formats().join(' ').toStdString();
    EXPECT_TRUE(offered->formats().contains(QStringLiteral("image/bmp")));
    for (const char* type : {"image/png", "image/bmp"})
        EXPECT_EQ(toBitmap(QImage::fromData(offered->data(QString::fromLatin1(type)))), corner) << type;
    EXPECT_EQ(toBitmap(QGuiApplication::clipboard()->image()), corner);
    form.reset();
}

TEST_F(WindowTest, TheCornerRenderedAloneIsTheCornerOfTheWholeWindow)
{
    createAndShow();
    const auto sameCorner = [&](const char* what) {
        SCOPED_TRACE(what);
        const sign::Bitmap whole = render();
        const sign::Bitmap corner = form->renderCorner();
        ASSERT_EQ(corner.width, 156);
        ASSERT_EQ(corner.height, 179);
        EXPECT_EQ(corner, snapshot_rule::cropTopLeft(whole, 156, 179));
        // And the saved picture made from it is the rule's.
        EXPECT_EQ(snapshot_rule::previewFromCrop(corner), snapshot_rule::snapshotByRule(whole));
        // Any other part rendered alone is that part of the whole too.
        const QRect signArea(24, 59, 132, 122);
        EXPECT_EQ(form->GetFormImage(signArea), region(whole, signArea));
    };
    sameCorner("reset");
    // A two-line face, writing and colours of its own, one of them the window colour.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(300, 40));
    doubleClick(form->Edit1, QPoint(20, 10));
    QTest::keyClicks(form->Edit1, QStringLiteral("Tout le monde dit : oui"));
    platform.colorDialogAnswers = {Red, sign::WindowColor};
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    sameCorner("composed");
    // Rendered twice in a row, the same pixels.
    EXPECT_EQ(form->renderCorner(), form->renderCorner());
}
