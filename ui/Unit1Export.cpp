// Saving the sign: the clipboard, the preview and the image file; and the save under
// another name, which writes the file alone.
//
// The whole save runs in this one call and never returns to the event loop before the
// information box. Nothing here swallows a failure: the dispatch guard shows it and the
// program goes on.
#include "ui/Unit1.h"

#include "render/SignRenderer.h"
#include "sign/Color.h"
#include "sign/ImageWriters.h"
#include "sign/SaveFile.h"
#include "sign/ScaledWriters.h"
#include "ui/Dispatch.h"
#include "ui/Platform.h"

#include <QImage>
#include <QRegion>

namespace {

const char* const SavedText = " L'immage a été Enregistrée sous 'Image01'";

// Where the preview stands on the window: on the preview box, over the lowest rows of
// the status label.
constexpr int PreviewLeft = 196;
constexpr int PreviewTop = 56;

} // namespace

sign::Bitmap TForm1::GetFormImage(const QRect& area)
{
    // The controls paint straight into the picture's own pixels (their layout is that
    // of RGB32), and only within `area`: no window-sized image and no converted copy.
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

void TForm1::SavVisuClick(QObject* Sender)
{
    // It shows at the next repaint, which comes with the box.
    showSaving();

    // Unless its file was written whole, a save that fails says so on the status label;
    // the failure then goes on to the dispatch guard's box.
    bool written = false;
    try {
        // Other programs get the window's top-left corner. Nothing is read back: what
        // another program puts there afterwards can neither fail nor change the save,
        // and a clipboard owner that never answers cannot hold the window.
        platform_.setClipboardImage(renderCorner());

        // The preview shows the saved picture while the box is up, and a failed save
        // leaves it showing what it tried to write, until the next save makes its own.
        // Made after every stored control, it lies above all of the window's graphic
        // controls.
        preview_ = std::make_unique<TImage>(this);
        Visu2 = preview_.get();
        Visu2->setGeometry(PreviewLeft, PreviewTop, sign::SnapshotRect.width, sign::SnapshotRect.height);
        Visu2->setPicture(render::renderSign(sign_));
        Visu2->setVisible(true);

        // Only the chosen format's file.
        const auto format = static_cast<sign::ExportFormat>(RadioGroup1->ItemIndex());
        sign::writeImageFile(format, Visu2->picture(), sign::exportFileName(format));
        written = true;

        // A saved sign starts the next one afresh; a face 20 that cannot be read leaves
        // the sign's face as it was.
        BRazClick(Sender);
    } catch (...) {
        if (!written)
            showSaveFailed();
        throw;
    }

    // The window repaints while the box is up.
    platform_.showInformationBox(SavedText);

    // The saved sign's preview goes.
    Visu2 = nullptr;
    preview_.reset();

    showReady();
}

void TForm1::SaveUnderAnotherName(QObject*)
{
    const auto chosen = static_cast<sign::ExportFormat>(RadioGroup1->ItemIndex());
    const std::optional<SaveTarget> target = platform_.chooseSaveTarget(chosen);
    if (!target)
        return;
    // The picture the save button writes, by the same atomic save; the sign stays as it
    // is, to be saved again or dragged out.
    try {
        sign::saveFile(target->path, sign::encodeScaled(target->format, render::renderSign(sign_), target->scale));
    } catch (...) {
        showSaveFailed();
        throw;
    }
    clearSaveFailure();
}

void TForm1::requestSaveUnderAnotherName()
{
    dispatch(platform_, [&] { SaveUnderAnotherName(this); });
}
