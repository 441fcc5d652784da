#pragma once

#include <QString>

// Path text with "/" as the separator.
class TxPath {
public:
    // dir with one trailing "/" ensured, then name without one leading "/":
    // "/data/A" + "/b.txt" gives "/data/A/b.txt".
    static QString CatDir(const QString& dir, const QString& name);
    static QString CatDir3(const QString& dir, const QString& subDir, const QString& name);
    static QString DeleteLastSlant(const QString& path);   // without one trailing "/"
    static QString AddLastChar(const QString& path);       // with a trailing "/"
};
