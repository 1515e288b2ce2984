#include "ui/QtPlatform.h"

#include "sign/Errors.h"
#include "sign/ImageWriters.h"
#include "ui/BitmapConvert.h"
#include "ui/Look.h"
#include "ui/QtTexts.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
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

namespace {

// The window a box belongs to (it stays above it): the active window, or the program's
// window when another program is active (or the box itself still counts as active).
QWidget* boxOwner(const QWidget& box)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != &box && active->isVisible())
        return active;
    return Form1 && Form1->isVisible() ? Form1 : nullptr;
}

// Runs a dialog kept for the run, application-modal and transient for its owner, which
// is set on its window rather than as its parent widget: a new parent would give it a
// new palette, and Qt's style caches the pictures of the buttons it draws under their
// palette's key.
int execOverOwner(QDialog& dialog)
{
    QWidget* owner = boxOwner(dialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.winId();
    if (QWindow* window = dialog.windowHandle())
        window->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
    return dialog.exec();
}

} // namespace

// A box of the program: the caption, one OK button, and its text shown exactly as it
// stands (a file path holding "<b>" is no markup).
class ProgramBox : public QMessageBox {
public:
    ProgramBox(Icon icon, bool centredOnScreen)
        // On Wayland the compositor places every window.
        : centred_(centredOnScreen && !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    {
        setWindowTitle(QString::fromUtf8(ApplicationTitle));
        setIcon(icon);
        setTextFormat(Qt::PlainText);
        setStandardButtons(Ok);
    }

    void run(const std::string& text)
    {
        setText(QString::fromStdString(text));
        framed_ = false;
        // Placed anew each time (Qt places a dialog only until it has been moved).
        setAttribute(Qt::WA_Moved, false);
        execOverOwner(*this);
    }

protected:
    // The information box is centred on the screen's work area by its frame (title bar
    // and borders included), as the desktop's own box is. The frame is known only once
    // the window manager has put it on: the box opens centred by the frame it had
    // before, and is set right once as soon as its frame is known.
    void showEvent(QShowEvent* event) override
    {
        // The box has its final size now, and is not on the screen yet.
        QMessageBox::showEvent(event);
        if (centred_)
            centre(lastFrame_);
    }

    bool event(QEvent* event) override
    {
        const bool handled = QMessageBox::event(event);
        // The window manager puts the frame on around the box where the box stands, or
        // moves the box into it: known by the box's first paint or activation at the latest.
        const QEvent::Type type = event->type();
        if (centred_ && !framed_ && isVisible()
            && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint
                || type == QEvent::WindowActivate)) {
            const QRect client = geometry();
            const QRect outer = frameGeometry();
            const QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                                 outer.right() - client.right(), outer.bottom() - client.bottom());
            if (!frame.isNull()) {
                framed_ = true;
                lastFrame_ = frame;
                centre(frame);
            }
        }
        return handled;
    }

private:
    void centre(const QMargins& frame)
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QSize outer = size().grownBy(frame);
        // A window's position is that of its frame's top-left corner.
        move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    }

    const bool centred_;
    bool framed_ = false;
    QMargins lastFrame_;
};

QtPlatform::QtPlatform()
{
    // Qt's colour dialog keeps its custom colours in QtProject.conf, shared by every Qt
    // program of the user, and writes them there when a dialog closes. The program
    // keeps no state of its own and leaves other programs' settings alone: its custom
    // colours live for the run (TColorDialog), and Qt's settings go to a folder that
    // cannot exist, so nothing is read from the user's files nor written to them.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
}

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
        errorBox_, [] { return std::make_unique<ProgramBox>(QMessageBox::Critical, false); },
        [&](ProgramBox& box) { box.run(text); });
}

void QtPlatform::showInformationBox(const std::string& text)
{
    useFrenchQtTexts();
    runKept<ProgramBox>(
        informationBox_, [] { return std::make_unique<ProgramBox>(QMessageBox::NoIcon, true); },
        [&](ProgramBox& box) { box.run(text); });
}

std::optional<sign::TColor> QtPlatform::runColorDialog(sign::TColor initial,
                                                       std::array<sign::TColor, 16>& customColors)
{
    useFrenchQtTexts();
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, toQColor(customColors[std::size_t(i)]));
    std::optional<sign::TColor> chosen;
    runKept<QColorDialog>(colorDialog_, [] { return std::make_unique<QColorDialog>(); },
                          [&](QColorDialog& dialog) {
                              dialog.setCurrentColor(toQColor(initial));
                              if (execOverOwner(dialog) != QDialog::Accepted)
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
