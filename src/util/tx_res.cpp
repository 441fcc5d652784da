/*
 * Serves files compiled under :/res by a name looked up without regard to case, and reads them as
 * bytes, as CR LF text, or copies them to disk. The name index is built on first use. Every lookup
 * goes through ResourcePath, so a name the index lacks reads as empty.
 */
#include "util/tx_res.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace {

const QString kRoot = QStringLiteral(":/res");

// Lower-cased name -> resource path, built once.
const QHash<QString, QString>& Index()
{
    static const QHash<QString, QString> index = [] {
        QHash<QString, QString> h;
        QDirIterator it(kRoot, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The key is the path after ":/res/", lower-cased: ":/res/sql/Init.sql" is found as
            // "sql/init.sql". When two names differ only in case, the one listed last is kept.
            h.insert(path.mid(kRoot.size() + 1).toLower(), path);
        }
        return h;
    }();
    return index;
}

} // namespace

QString TxRes::ResourcePath(const QString& name) { return Index().value(name.toLower()); }

bool TxRes::Exists(const QString& name, const QString&) { return !ResourcePath(name).isEmpty(); }

QByteArray TxRes::ReadBytes(const QString& name, const QString&)
{
    const QString path = ResourcePath(name);
    if (path.isEmpty())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString TxRes::ReadStringsFromRes(const QString& name, const QString& type)
{
    QByteArray bytes = ReadBytes(name, type);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text = QString::fromUtf8(bytes);
    // CR LF and lone CR both become LF first, so each line ends in exactly one LF before every LF
    // turns into CR LF: "a\rb" gives "a\r\nb\r\n".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    if (text.isEmpty())
        return text;
    if (!text.endsWith(u'\n'))
        text += u'\n';
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

bool TxRes::SaveToFile(const QString& name, const QString& type, const QString& outPath)
{
    if (!Exists(name, type))
        return false;
    const QByteArray bytes = ReadBytes(name, type);
    if (!QDir().mkpath(QFileInfo(outPath).absolutePath()))
        return false;
    QSaveFile f(outPath);
    // A short write counts as a failure, and cancelWriting drops the temporary so outPath is not
    // replaced.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
