// Qt's own texts come in French, loaded when first needed rather than at start-up.
#include "WindowFixture.h"

#include "ui/QtTexts.h"

#include <QCoreApplication>

TEST_F(WindowTest, QtTextsAreFrenchFromTheFirstTimeOneShows)
{
    createWindow();
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(); };
    EXPECT_EQ(cancel(), "Cancel");
    useFrenchQtTexts();
    EXPECT_EQ(cancel(), "Annuler");
    useFrenchQtTexts();
    EXPECT_EQ(cancel(), "Annuler");
}
