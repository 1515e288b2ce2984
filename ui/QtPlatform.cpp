#include "ui/QtPlatform.h"

#include "sign/Errors.h"
#include "sign/ImageWriters.h"
#include "ui/BitmapConvert.h"
#include "ui/Look.h"
#include "ui/QtTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

void QtPlatform::showErrorBox(const std::string& text)
{
    useFrenchQtTexts();
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(ApplicationTitle),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

void QtPlatform::showInformationBox(const std::string& text)
{
    useFrenchQtTexts();
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(ApplicationTitle),
                    QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
    // Centred on the screen rather than over the window, as the desktop's own box is.
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        box.move(area.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    box.exec();
}

std::optional<sign::TColor> QtPlatform::runColorDialog(sign::TColor initial,
                                                       std::array<sign::TColor, 16>& customColors)
{
    useFrenchQtTexts();
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, toQColor(customColors[std::size_t(i)]));
    QColorDialog dialog(toQColor(initial), QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    for (int i = 0; i < 16; ++i) {
        const QColor c = QColorDialog::customColor(i);
        customColors[std::size_t(i)] = sign::fromRgb(c.red(), c.green(), c.blue());
    }
    const QColor chosen = dialog.selectedColor();
    if (!chosen.isValid())
        return std::nullopt;
    return sign::fromRgb(chosen.red(), chosen.green(), chosen.blue());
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
