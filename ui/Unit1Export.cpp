// Saving the sign: capture, clipboard, preview and the image file.
//
// The whole save runs in this one call and never returns to the event loop before the
// information box, so the user never sees the corner crop standing in Visu. Nothing here
// swallows a failure: the dispatch guard shows it and the program goes on.
#include "ui/Unit1.h"

#include "sign/Color.h"
#include "sign/ImageWriters.h"
#include "sign/Snapshot.h"
#include "ui/Platform.h"

#include <QImage>
#include <QRegion>

namespace {

const char* const SavingText = "Image sauvegardée";
const char* const ReadyText = "Prêt !";
const char* const FailedText = "Échec de la sauvegarde";
const char* const SavedText = " L'immage a été Enregistrée sous 'Image01'";

// Where the preview stands on the window: on the preview box, over the lowest rows of
// the status label.
constexpr int PreviewLeft = 196;
constexpr int PreviewTop = 56;

} // namespace

sign::Bitmap TForm1::GetFormImage(const QRect& area)
{
    // The controls paint straight into the picture's own pixels (their layout is that
    // of RGB32), and only within `area`: no window-sized image and no converted copy
    // for a save, which keeps the corner alone.
    sign::Bitmap picture(area.width(), area.height(), sign::toPixel(sign::WindowColor));
    if (picture.empty())
        return picture;
    QImage surface(reinterpret_cast<uchar*>(picture.pixels.data()), area.width(), area.height(),
                   qsizetype(area.width()) * qsizetype(sizeof(sign::Pixel)), QImage::Format_RGB32);
    surface.setDevicePixelRatio(1.0);
    render(&surface, QPoint(), QRegion(area), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    for (sign::Pixel& p : picture.pixels)
        p |= 0xFF000000u;
    return picture;
}

sign::Bitmap TForm1::renderCorner()
{
    return GetFormImage(QRect(sign::CornerCropRect.left, sign::CornerCropRect.top, sign::CornerCropRect.width,
                              sign::CornerCropRect.height));
}

void TForm1::clearSaveFailure()
{
    if (Label1->caption() == QString::fromUtf8(FailedText))
        Label1->setCaption(QString::fromUtf8(ReadyText));
}

void TForm1::SavVisuClick(QObject* Sender)
{
    // 1. The status label; it shows at the next repaint, which comes with the box.
    Label1->setCaption(QString::fromUtf8(SavingText));

    // A save that fails puts back the face that the corner stood in for, so the sign
    // shows what the user composed and a retry saves exactly that; and, unless its file
    // was written whole, the status label says that it failed. The failure then goes
    // on to the dispatch guard's box.
    const sign::Bitmap face = Visu->picture();
    bool faceReplaced = false;
    bool written = false;
    try {
        // 2–3. Only the corner that the save keeps is rendered.
        sign::Bitmap cornerCrop = renderCorner();

        // 4. The corner goes to the clipboard for other programs. It is not read back:
        // what another program puts there afterwards can neither fail nor change the
        // save, and a clipboard owner that never answers cannot hold the window.
        platform_.setClipboardImage(cornerCrop);

        // 5–6. Visu holds the corner, as the clipboard would have given it back.
        Visu->setPicture(std::move(cornerCrop));

        // 7. The preview. It belongs to the window and is not released when a later
        // step fails: a failed save leaves it showing what it tried to write. Made after
        // every stored control, it lies above all of the window's graphic controls.
        Visu2 = new TImage(this);
        Visu2->setGeometry(PreviewLeft, PreviewTop, sign::SnapshotRect.width, sign::SnapshotRect.height);
        Visu2->setVisible(true);
        Visu2->setEnabled(true);

        // 8–9. A white picture with Visu's picture drawn over it transparent, from left
        // of and above the preview: the saved picture.
        Visu2->setPicture(sign::previewFromCrop(Visu->picture()));

        // 10. Only the chosen format's file.
        const auto format = static_cast<sign::ExportFormat>(RadioGroup1->ItemIndex());
        sign::writeImageFile(format, Visu2->picture(), sign::exportFileName(format));
        written = true;

        // 11. The sign back to its reset values (face 20 replaces the crop in Visu).
        BRazClick(Sender);
        faceReplaced = true;
    } catch (...) {
        if (!faceReplaced)
            Visu->setPicture(face);
        if (!written)
            Label1->setCaption(QString::fromUtf8(FailedText));
        throw;
    }

    // 12. The window repaints while the box is up.
    platform_.showInformationBox(SavedText);

    // 13–14. The reset has shown both already.
    Pancarte3->setVisible(true);
    Edit3->setVisible(true);

    // 15. Only this save's preview goes; one left by a failed save shows again.
    delete Visu2;
    Visu2 = nullptr;

    // 16.
    Label1->setCaption(QString::fromUtf8(ReadyText));
}
