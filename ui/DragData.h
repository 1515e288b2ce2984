#pragma once
#include "sign/Bitmap.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QMimeData;
class QTemporaryDir;

// What a drag of the sign offers other programs: the picture as PNG bytes (image/png),
// for chat and mail programs, and the file holding them (text/uri-list), for a file
// manager or a program that takes files only.
std::unique_ptr<QMimeData> signDragData(const std::vector<std::uint8_t>& png, const QString& file);

// The file a drag offers: Image01.png in a folder of this run's own in the runtime
// folder (XDG_RUNTIME_DIR, private to the user), made at the first drag and removed
// with this object, at the end of the run. A drop may read the file long after the
// drag, so it stays until then; each drag replaces it whole.
class DragFile {
public:
    DragFile();
    ~DragFile();

    // Writes the PNG bytes; returns the file's path. EFCreateError or EWriteError when
    // the folder or the file cannot be made.
    QString write(const std::vector<std::uint8_t>& png);

    // The folder, once made (empty before the first drag).
    QString folder() const;

private:
    std::unique_ptr<QTemporaryDir> folder_;
};
