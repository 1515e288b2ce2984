#include "ui/QtPlatform.h"

#include "sign/Errors.h"
#include "sign/ImageWriters.h"
#include "ui/BitmapConvert.h"
#include "ui/ColourDialog.h"
#include "ui/DragData.h"
#include "ui/Look.h"
#include "ui/ProgramBox.h"
#include "ui/QtTexts.h"
#include "ui/SaveDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDrag>
#include <QDir>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

QtPlatform::QtPlatform()
{
    // Qt's colour dialog keeps its custom colours in QtProject.conf, shared by every Qt
    // program of the user, and writes them there when a dialog closes. The program
    // keeps no state of its own and leaves other programs' settings alone: its custom
    // colours live for the run (TColorDialog), and Qt's settings go to a folder that
    // cannot exist, so nothing is read from the user's files nor written to them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
    dragFile_ = std::make_unique<DragFile>();
}

// The drag's file goes with the platform, at the end of the run.
QtPlatform::~QtPlatform() = default;

namespace {

// The boxes and the colour dialog are made when first shown and kept for the run. Qt's
// style keeps a picture of every button it draws under its palette's key, which is new
// for every new widget: a box made anew each time would leave its buttons' pictures
// behind, about 15 KB with every box, up to Qt's 10 MB cache limit. A box asked for
// while the kept one is up (never, as the boxes are modal) is made for the occasion.
template <class Dialog, class Make>
void runKept(std::unique_ptr<Dialog>& kept, const Make& make, const std::function<void(Dialog&)>& run)
{
    if (kept && kept->isVisible()) {
        const std::unique_ptr<Dialog> once = make();
        run(*once);
        return;
    }
    if (!kept)
        kept = make();
    run(*kept);
}

} // namespace

void QtPlatform::showErrorBox(const std::string& text)
{
    useFrenchQtTexts();
    runKept<ProgramBox>(
        errorBox_, [] { return std::make_unique<ProgramBox>(QMessageBox::Critical); },
        [&](ProgramBox& box) { box.run(text, mainWindow_); });
}

void QtPlatform::showInformationBox(const std::string& text)
{
    useFrenchQtTexts();
    runKept<ProgramBox>(
        informationBox_, [] { return std::make_unique<ProgramBox>(QMessageBox::NoIcon); },
        [&](ProgramBox& box) { box.run(text, mainWindow_); });
}

std::optional<sign::TColor> QtPlatform::runColorDialog(sign::TColor initial,
                                                       std::array<sign::TColor, 16>& customColors)
{
    useFrenchQtTexts();
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, toQColor(customColors[std::size_t(i)]));
    std::optional<sign::TColor> chosen;
    runKept<ColourDialog>(colorDialog_, [] { return std::make_unique<ColourDialog>(); },
                          [&](ColourDialog& dialog) {
                              dialog.setCurrentColor(toQColor(initial));
                              if (dialog.run(mainWindow_) != QDialog::Accepted)
                                  return;
                              const QColor selected = dialog.selectedColor();
                              if (selected.isValid())
                                  chosen = sign::fromRgb(selected.red(), selected.green(), selected.blue());
                          });
    if (!chosen)
        return std::nullopt;
    for (int i = 0; i < 16; ++i) {
        const QColor c = QColorDialog::customColor(i);
        customColors[std::size_t(i)] = sign::fromRgb(c.red(), c.green(), c.blue());
    }
    return chosen;
}

namespace {

// The clipboard, or the failure to open it when there is none.
QClipboard& openClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw sign::clipboardOpenError(sign::systemErrorText(EBUSY));
    return *clipboard;
}

} // namespace

void QtPlatform::setClipboardImage(const sign::Bitmap& picture)
{
    QClipboard& clipboard = openClipboard();
    // PNG and BMP named explicitly, in our own writers' bytes: a Wayland session offers
    // only Qt's private image type otherwise, which browsers and chat programs cannot
    // paste. PNG comes first, as the format other programs prefer.
    auto data = std::make_unique<QMimeData>();
    const std::vector<std::uint8_t> png = sign::encodePng(picture);
    const std::vector<std::uint8_t> bmp = sign::encodeBmp(picture);
    data->setData(QStringLiteral("image/png"),
                  QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())));
    data->setData(QStringLiteral("image/bmp"),
                  QByteArray(reinterpret_cast<const char*>(bmp.data()), qsizetype(bmp.size())));
    data->setImageData(toQImage(picture, QImage::Format_RGB32));
    // The clipboard owns the data from here on.
    clipboard.setMimeData(data.release());
}

void QtPlatform::openTarget(const std::string& target)
{
    const QString text = QString::fromStdString(target);
    const bool address = text.contains(QLatin1String("://"));
    const QUrl url = address ? QUrl(text) : QUrl::fromLocalFile(QDir::current().absoluteFilePath(text));
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // QUrl writes a host name in lower case; the title bar's site button hands the
    // address with its capitals, so the desktop's opener gets it as written.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()
        && QProcess::startDetached(opener, {address ? text : QString::fromUtf8(url.toEncoded())}))
        return;
#endif
    // The opener runs on its own; what it says about a target it cannot open is its affair.
    QDesktopServices::openUrl(url);
}

bool QtPlatform::startWindowMove(QWidget& window)
{
    QWindow* handle = window.windowHandle();
    return handle && handle->startSystemMove();
}

std::optional<SaveTarget> QtPlatform::chooseSaveTarget(sign::ExportFormat chosen)
{
    if (saveFolder_.isEmpty())
        saveFolder_ = picturesFolder();
    return runSaveDialog(mainWindow_, chosen, saveFolder_);
}

void QtPlatform::setMainWindow(QWidget& window) { mainWindow_ = &window; }

void QtPlatform::dragPicture(QWidget& source, const sign::Bitmap& picture)
{
    const std::vector<std::uint8_t> png = sign::encodePng(picture);
    const QString file = dragFile_->write(png);
    // Qt deletes the drag once it is over.
    auto* drag = new QDrag(&source);
    drag->setMimeData(signDragData(png, file).release());
    const QImage shown = toQImage(picture, QImage::Format_RGB32);
    drag->setPixmap(QPixmap::fromImage(shown));
    drag->setHotSpot(QPoint(shown.width() / 2, shown.height() / 2));
    drag->exec(Qt::CopyAction);
}
