#pragma once
#include "ui/Platform.h"

#include <QString>

#include <optional>

class QWidget;

// "Enregistrer sous…": the desktop's own dialog through its file chooser portal where
// the session has one, else Qt's file dialog (in French, drawn with the program's own
// look). It opens on `folder`, suggests Image01 with the extension of the format chosen
// in the window and offers that format's filter first; a chosen file's folder becomes
// `folder`, so that the next save opens where the last one went.
std::optional<SaveTarget> runSaveDialog(QWidget* owner, sign::ExportFormat chosen, QString& folder);

// The user's pictures folder, or the home folder where there is none.
QString picturesFolder();
