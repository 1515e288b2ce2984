/*
 * Offers PNG bytes to a drag both in memory and as a file. The file must be written first:
 * signDragData only wraps the path it is given.
 */
#include "ui/DragData.h"

#include "sign/Errors.h"
#include "sign/ImageWriters.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>

std::unique_ptr<QMimeData> signDragData(const std::vector<std::uint8_t>& png, const QString& file)
{
    auto data = std::make_unique<QMimeData>();
    // QByteArray copies the bytes, so the vector need not outlive the drag.
    data->setData(QStringLiteral("image/png"),
                  QByteArray(reinterpret_cast<const char*>(png.data()), qsizetype(png.size())));
    data->setUrls({QUrl::fromLocalFile(file)});
    return data;
}

// Defined here because unique_ptr needs the complete QTemporaryDir to delete it.
DragFile::DragFile() = default;
DragFile::~DragFile() = default;

QString DragFile::write(const std::vector<std::uint8_t>& png)
{
    if (!folder_) {
        // Qt makes the runtime folder private to the user where XDG_RUNTIME_DIR is unset.
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        const QString pattern = QDir(runtime).filePath(QStringLiteral("vesk-mivalys2-XXXXXX"));
        // Cleared so that no earlier failure's code is reported; if it stays 0, EACCES is used.
        errno = 0;
        auto made = std::make_unique<QTemporaryDir>(pattern);
        if (!made->isValid())
            throw sign::createError(QFile::encodeName(pattern).toStdString(), errno != 0 ? errno : EACCES);
        // Kept only once valid, so after a failure the next write tries again.
        folder_ = std::move(made);
    }
    const QString file = folder_->filePath(QStringLiteral("Image01.png"));
    sign::saveFile(QFile::encodeName(file).toStdString(), png);
    return file;
}

QString DragFile::folder() const { return folder_ ? folder_->path() : QString(); }
