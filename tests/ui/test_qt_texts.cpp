// Qt's own texts come in French, loaded when first needed rather than at start-up.
#include "WindowFixture.h"

#include "ui/QtTexts.h"

#include <QCoreApplication>
#include <QTranslator>

TEST_F(WindowTest, QtTextsAreFrenchFromTheFirstTimeOneShows)
{
    // As at start-up, whatever boxes the tests before this one showed.
    for (QTranslator* earlier : QCoreApplication::instance()->findChildren<QTranslator*>())
        delete earlier;
    createWindow();
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(); };
    EXPECT_EQ(cancel(), "Cancel");
    useFrenchQtTexts();
    EXPECT_EQ(cancel(), "Annuler");
    useFrenchQtTexts();
    EXPECT_EQ(cancel(), "Annuler");
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator*>().size(), 1);
}
