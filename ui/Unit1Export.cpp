// Saving the sign: capture, clipboard, preview and the image file.
#include "ui/Unit1.h"

void TForm1::SavVisuClick(QObject*)
{
    // The export is not written yet.
}
