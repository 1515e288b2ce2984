#pragma once

// Qt's own texts (the buttons of the boxes, the colour dialog, an edit box's menu) in
// French, like the program's. They are loaded the first time one of them is about to
// show rather than at start-up, which shows none. Calling again does nothing.
void useFrenchQtTexts();
