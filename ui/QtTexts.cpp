#include "ui/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void useFrenchQtTexts()
{
    // Once per application object: the translator lives as its child, also when Qt's
    // French texts are not installed (the English ones stay then), so that a later box
    // does not look for them again.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<QTranslator*>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto* translator = new QTranslator(app);
    if (translator->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}
