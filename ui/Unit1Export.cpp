// Saving the sign: capture, clipboard, preview and the image file.
//
// The whole save runs in this one call and never returns to the event loop before the
// information box, so the user never sees the corner crop standing in Visu. Nothing here
// catches a failure: the dispatch guard shows it and the program goes on.
#include "ui/Unit1.h"

#include "sign/Color.h"
#include "sign/ImageWriters.h"
#include "sign/Snapshot.h"
#include "sign/TransparentDraw.h"
#include "ui/Platform.h"

namespace {

const char* const SavingText = "Image sauvegardée";
const char* const ReadyText = "Prêt !";
const char* const SavedText = " L'immage a été Enregistrée sous 'Image01'";

// Where the preview stands on the window: on the preview box, over the lowest rows of
// the status label.
constexpr int PreviewLeft = 196;
constexpr int PreviewTop = 56;

} // namespace

void TForm1::SavVisuClick(QObject* Sender)
{
    // 1. The status label; it shows at the next repaint, which comes with the box.
    Label1->setCaption(QString::fromUtf8(SavingText));

    // 2–6. The window rendered off-screen, cut down to its top-left corner, through the
    // clipboard into Visu. The crop is a local picture: it goes on every path.
    {
        const sign::Bitmap cornerCrop = sign::cropTopLeft(GetFormImage(), sign::CornerCropRect.width,
                                                          sign::CornerCropRect.height);
        platform_.setClipboardImage(cornerCrop);
        Visu->setPicture(platform_.clipboardImage());
    }

    // 7. The preview. It belongs to the window and is not released when a later step
    // fails: a failed save leaves it showing what it tried to write. Made after every
    // stored control, it lies above all of the window's graphic controls.
    Visu2 = new TImage(this);
    Visu2->setGeometry(PreviewLeft, PreviewTop, sign::SnapshotRect.width, sign::SnapshotRect.height);
    Visu2->setVisible(true);
    Visu2->setEnabled(true);

    // 8–9. A white picture with Visu's picture drawn over it transparent, from left of
    // and above the preview: the saved picture.
    sign::Bitmap snapshot(sign::SnapshotRect.width, sign::SnapshotRect.height, sign::rgb(255, 255, 255));
    sign::drawTransparent(snapshot, Visu->picture(), sign::PreviewDrawLeft, sign::PreviewDrawTop);
    Visu2->setPicture(snapshot);

    // 10. Only the chosen format's file.
    const auto format = static_cast<sign::ExportFormat>(RadioGroup1->ItemIndex());
    sign::writeImageFile(format, Visu2->picture(), sign::exportFileName(format), writeImage_);

    // 11. The sign back to its reset values (face 20 replaces the crop in Visu).
    BRazClick(Sender);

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
