/*
 * Joins paths with "/" only: CatDir adds a trailing slash to dir when it has none and drops one
 * leading slash from name.
 */
#include "util/tx_path.h"

namespace {
const QChar kSlash = QLatin1Char('/');
}

QString TxPath::CatDir(const QString& dir, const QString& name)
{
    return AddLastChar(dir) + (name.startsWith(kSlash) ? name.mid(1) : name);
}

QString TxPath::CatDir3(const QString& dir, const QString& subDir, const QString& name)
{
    return CatDir(CatDir(dir, subDir), name);
}

QString TxPath::DeleteLastSlant(const QString& path)
{
    return path.endsWith(kSlash) ? path.left(path.size() - 1) : path;
}

QString TxPath::AddLastChar(const QString& path)
{
    return path.endsWith(kSlash) ? path : path + kSlash;
}
