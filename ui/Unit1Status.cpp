// The status label over the preview box: what it says of a save.
#include "ui/Unit1.h"

#include <QString>

namespace {

const char* const SavingText = "Image sauvegardée";
const char* const ReadyText = "Prêt !";
const char* const FailedText = "Échec de la sauvegarde";

} // namespace

void TForm1::showSaving() { Label1->setCaption(QString::fromUtf8(SavingText)); }

void TForm1::showSaveFailed() { Label1->setCaption(QString::fromUtf8(FailedText)); }

void TForm1::showReady() { Label1->setCaption(QString::fromUtf8(ReadyText)); }

void TForm1::clearSaveFailure()
{
    if (Label1->caption() == QString::fromUtf8(FailedText))
        showReady();
}
