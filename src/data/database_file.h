#pragma once

#include <QString>
#include <QStringList>

// The database file of the running Kiblet ("mini007.fdb" beside the program).
//
// A missing file is made from scratch: an empty database (page size 16384, default character
// set UTF8, owner SYSDBA) holding only the twenty domains the Kiblets' scripts declare their
// columns with. The domains come from the script resource "mini_empty_domains_sql". The file is
// built under a temporary name in the same folder and renamed into place only once it is
// complete, so an interrupted first start never leaves a half-made database under the real name
// (the next start simply builds it again). An existing file is never replaced or changed.
class TDatabaseFileUtils {
public:
    static QString DomainScriptResName();
    // The twenty domain names, in script order.
    static QStringList DomainNames();

    // Builds the empty database at APath. False (with the reason in AError) when the file already
    // exists or anything fails; nothing is left under APath then.
    static bool CreateEmptyDatabase(const QString& APath, QString* AError = nullptr);

    // True when APath exists. Otherwise writes it: from the resource AFdbResName when the program
    // carries a prepared database under that name, else by CreateEmptyDatabase; answers whether
    // the file now exists.
    static bool TryCreateFdbFile(const QString& APath, const QString& AFdbResName = QString(),
                                 QString* AError = nullptr);
};
