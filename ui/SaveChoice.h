#pragma once
#include "sign/ImageWriters.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// What the save dialog offers and how its answer is read, whichever dialog the desktop
// shows (ui/SaveDialog.h).

// One filter of the dialog: a format, its name and its file name patterns.
struct SaveFilter {
    sign::ExportFormat format;
    QString name;        // "Image PNG"
    QStringList patterns; // "*.png"
};

// The formats, the one chosen in the window first, the others in the order of the
// format choice, WebP (which the window's buttons do not offer) last.
std::vector<SaveFilter> saveFilters(sign::ExportFormat chosen);

// A filter as Qt's file dialog writes it: "Image PNG (*.png)".
QString filterText(const SaveFilter& filter);

// The name the dialog suggests: "Image01" with the format's extension, as the save
// button names its file.
QString suggestedName(sign::ExportFormat format);

// The format a file named in the dialog is written in: the one its extension names
// (.gif, .png, .jpg or .jpeg, .bmp, .webp, in any case), else the filter's that was chosen.
sign::ExportFormat formatForSaveName(const std::string& path, sign::ExportFormat filter);

// The size choice of the dialog: its label, "Taille :", and each size it offers, from
// 1 to 4 times the sign's: "×1 (132 × 122)" … "×4 (528 × 488)".
QString sizeChoiceLabel();
QString sizeChoiceText(int scale);
