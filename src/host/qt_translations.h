#pragma once

#include <QString>

class QObject;
class QTranslator;

// Qt's own texts (the standard buttons of boxes and input boxes, the file dialog) in the
// program's language, from the translations Qt installs beside itself.
class TxQtTranslations {
public:
    // The program's language as Qt's translation files name it.
    static QString Language() { return QStringLiteral("zh_CN"); }
    // Loads qtbase_<language> from AFolder (empty: Qt's own translations folder) and installs it
    // for the application, owned by AOwner. Null, and Qt keeps its English, when there is none.
    static QTranslator* Install(QObject* AOwner, const QString& AFolder = QString());
};
