/*
 * Holds what the Zim and Markdown readers share. Files lists a folder's matching files sorted by
 * relative path. ReadEach then goes through that list: for each file it checks for cancellation,
 * reports progress, reads the text through ReadText, feeds the raw bytes to THash and passes the
 * text on to the reader's callback. The document gets its content hash only after every file was
 * read. ParseDateTime turns front-matter dates into local date-times.
 */
#include "kiblets/007/import/note_import_folder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>

namespace TxNoteImportFolder {

QList<QFileInfo> Files(const QString& AFolder, const QStringList& ASuffixes)
{
    const QDir root(AFolder);
    std::vector<std::pair<QString, QFileInfo>> found;   // by relative path
    QDirIterator it(AFolder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // The suffix is lower-cased before the lookup, so ASuffixes must be given in lower case.
        if (!ASuffixes.contains(info.suffix().toLower()))
            continue;
        QString relative = root.relativeFilePath(info.absoluteFilePath());
        const QStringList parts = relative.split(u'/');
        // A path with any component that starts with a dot is skipped, whether the dot is on a
        // folder or on the file itself.
        if (std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.startsWith(u'.'); }))
            continue;
        found.emplace_back(std::move(relative), info);
    }
    // QString comparison is by UTF-16 code unit and case-sensitive, so "B/x.md" sorts before
    // "a.md".
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QFileInfo> files;
    files.reserve(static_cast<qsizetype>(found.size()));
    for (auto& f : found)
        files << f.second;
    return files;
}

bool ReadText(const QString& APath, QString& AText, QByteArray* ABytes)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    // The caller receives the bytes before the BOM is removed, so the hash covers the file exactly
    // as stored.
    if (ABytes)
        *ABytes = bytes;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    AText = QString::fromUtf8(bytes);
    return true;
}

void THash::Add(const QString& ARelativePath, const QByteArray& ABytes)
{
    // Each entry is the path, a NUL, the 32-byte binary digest and a NUL. The result therefore
    // depends on the order of Add calls.
    FAll += ARelativePath.toUtf8() + '\0' + QCryptographicHash::hash(ABytes, QCryptographicHash::Sha256) + '\0';
}

QByteArray THash::Result() const
{
    return QCryptographicHash::hash(FAll, QCryptographicHash::Sha256).toHex();
}

TDateTime ParseDateTime(const QString& AText)
{
    QString text = AText.trimmed();
    // A value wrapped in matching quotes is unwrapped: "'2024-05-10'" becomes 2024-05-10.
    if (text.size() >= 2 && (text.startsWith(u'"') || text.startsWith(u'\'')) && text.endsWith(text.at(0)))
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.isEmpty())
        return 0;
    // The formats are tried from the most specific down. A bare date falls back last, to the start
    // of that day.
    QDateTime when = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(text, Qt::ISODate);
    if (!when.isValid())
        when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!when.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            when = day.startOfDay();
    }
    return when.isValid() ? QDateTimeToTDateTime(when.toLocalTime()) : 0;
}

bool ReadEach(const QList<QFileInfo>& AFiles, const QDir& ARoot, const QString& AUnreadable,
              T007ImportDocument& ADocument, QString& AError, const T007ImportProgress& AProgress,
              const std::function<bool(const QFileInfo& AInfo, const QString& ARelative, QString& AText)>& AEach)
{
    THash hash;
    int done = 0;
    for (const QFileInfo& info : AFiles) {
        // Cancellation is checked before each file, so a file that has started is always finished.
        if (AProgress.Cancelled())
            return false;
        // Progress counts the files done before this one, so the first report is 0 of n.
        AProgress(done++, static_cast<int>(AFiles.size()));
        const QString relative = ARoot.relativeFilePath(info.absoluteFilePath());
        QString text;
        QByteArray bytes;
        if (!ReadText(info.absoluteFilePath(), text, &bytes)) {
            AError = AUnreadable.arg(info.absoluteFilePath());
            return false;
        }
        hash.Add(relative, bytes);
        if (!AEach(info, relative, text))
            return false;
    }
    // With no files this is the hash of empty input, and the final report is 0 of 0.
    ADocument.ContentHash = hash.Result();
    AProgress(done, done);
    return true;
}

} // namespace TxNoteImportFolder
