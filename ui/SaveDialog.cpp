/*
 * Asks where to save the sign and returns the path, format and scale to write. runSaveDialog
 * builds one filter list and offers it through the desktop portal first; a cancel there ends the
 * request, while an outcome that is neither chosen nor cancelled leads to Qt's dialog with the
 * same filters and folder. Both routes settle the format through formatForSaveName, so a known
 * extension in the name outranks the filter. The caller's folder changes only when a target comes
 * back.
 */
#include "ui/SaveDialog.h"

#include "ui/OwnedDialog.h"
#include "ui/PortalFileChooser.h"
#include "ui/QtTexts.h"
#include "ui/SaveChoice.h"

#include "sign/Enlarge.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>

namespace {

const QString DialogTitle = QString::fromUtf8("Enregistrer sous…");

// The size choice, in a row of its own under the dialog's name and filter fields, after
// them in the keyboard's order; none where the dialog is laid out otherwise.
QComboBox* addSizeChoice(QFileDialog& dialog)
{
    // Without a grid layout there is no size row, and the caller then saves at scale 1.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid)
        return nullptr;
    auto* label = new QLabel(sizeChoiceLabel(), &dialog);
    auto* sizes = new QComboBox(&dialog);
    sizes->setObjectName(QStringLiteral("sizeChoice"));
    // Added in scale order without gaps, so an item's index plus MinScale gives its scale back:
    // with MinScale 1, index 2 is scale 3.
    for (int scale = sign::MinScale; scale <= sign::MaxScale; ++scale)
        sizes->addItem(sizeChoiceText(scale));
    sizes->setAccessibleName(QStringLiteral("Taille de l'image"));
    label->setBuddy(sizes);
    // Read before either widget is added, so that label and box share the same new row.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(sizes, row, 1);
    return sizes;
}

std::optional<SaveTarget> runQtFileDialog(QWidget* owner, const std::vector<SaveFilter>& filters,
                                         const QString& folder)
{
    useFrenchQtTexts();
    // Kept parallel to `filters`: a text's index here is also its filter's index, which both
    // lookups below rely on.
    QStringList texts;
    for (const SaveFilter& filter : filters)
        texts << filterText(filter);
    QFileDialog dialog;
    // Qt's own dialog, which takes the size choice below its own fields.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowTitle(DialogTitle);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(folder);
    dialog.setNameFilters(texts);
    dialog.selectNameFilter(texts.front());
    // A name typed without an extension gets the filter's, before the dialog asks
    // whether to replace a file of that name.
    auto suffixOf = [&](const QString& text) {
        const qsizetype i = texts.indexOf(text);
        // Dropping the leading "*." turns "*.png" into "png"; an unknown text gives no suffix.
        return i < 0 ? QString() : filters[std::size_t(i)].patterns.front().mid(2);
    };
    dialog.setDefaultSuffix(suffixOf(texts.front()));
    // Only later selections arrive here, hence the first filter's suffix set by hand above.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString& text) { dialog.setDefaultSuffix(suffixOf(text)); });
    dialog.selectFile(suggestedName(filters.front().format));
    QComboBox* sizes = addSizeChoice(dialog);
    if (execOverOwner(dialog, owner) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const std::string path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    const qsizetype filter = texts.indexOf(dialog.selectedNameFilter());
    const sign::ExportFormat inForce = filter < 0 ? filters.front().format : filters[std::size_t(filter)].format;
    return SaveTarget{path, formatForSaveName(path, inForce), sizes ? sizes->currentIndex() + sign::MinScale : 1};
}

} // namespace

QString picturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Qt may name a pictures folder that does not exist on disk.
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

std::optional<SaveTarget> runSaveDialog(QWidget* owner, sign::ExportFormat chosen, QString& folder)
{
    const std::vector<SaveFilter> filters = saveFilters(chosen);
    std::optional<SaveTarget> target;
    const PortalAnswer portal =
        askPortalForSaveFile(owner, DialogTitle, filters, folder, suggestedName(chosen));
    if (portal.outcome == PortalAnswer::Cancelled)
        return std::nullopt;
    if (portal.outcome == PortalAnswer::Chosen)
        target = SaveTarget{portal.path, formatForSaveName(portal.path, portal.filter.value_or(chosen)), portal.scale};
    else
        target = runQtFileDialog(owner, filters, folder);
    // decodeName undoes the encodeName that made the path's bytes, so accented folder names
    // survive.
    if (target)
        folder = QFileInfo(QFile::decodeName(QByteArray::fromStdString(target->path))).absolutePath();
    return target;
}
