/*
 * Loads Qt's base translation for the program's language and installs it; when loading fails, the
 * translator is deleted and nothing is installed.
 */
#include "host/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QTranslator* TxQtTranslations::Install(QObject* AOwner, const QString& AFolder)
{
    const QString folder = AFolder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : AFolder;
    auto* translator = new QTranslator(AOwner);
    if (!translator->load(QStringLiteral("qtbase_") + Language(), folder)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}
