/*
 * Writes notes out as a folder tree of Markdown files. Export reads every group row once into a
 * map. It makes a group's folder the first time one of its notes is written, putting a
 * second-level group inside its parent's folder. Notes stream from the store, and each becomes a
 * new file holding its front matter and then its text. Every name passes through SafeName and then
 * UniqueName. UniqueName checks a per-folder set of taken names, seeded from what is already on
 * disk, so no existing entry is replaced.
 */
#include "kiblets/007/import/note_export_markdown.h"

#include "kiblets/007/import/note_front_matter.h"
#include "kiblets/007/import/note_import_store.h"

#include <QDir>
#include <QHash>
#include <QFile>

#include <map>

namespace TxNoteExportMarkdown {

// simplified() first turns each run of whitespace, line breaks included, into one space. Example:
// "a/b: c" becomes "a_b_ c".
QString SafeName(const QString& AName)
{
    QString name;
    for (const QChar c : AName.simplified()) {
        if (c.unicode() < 0x20 || c == u'\x7f' || QStringLiteral("/\\:*?\"<>|").contains(c))
            name += u'_';
        else
            name += c;
    }
    // At most 150 bytes: room for a number and the suffix within the usual 255.
    while (name.toUtf8().size() > 150) {
        // Removes one code unit at a time. When that leaves a high surrogate at the end, it goes
        // too, so a surrogate pair is never split.
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate())
            name.chop(1);
    }
    while (!name.isEmpty() && (name.endsWith(u'.') || name.endsWith(u' ')))
        name.chop(1);
    name = name.trimmed();
    while (name.startsWith(u'.'))   // a name starting with a dot is hidden, and passed over on import
        name.remove(0, 1);
    // A name with nothing left, such as one made only of dots, gets the fallback name.
    if (name.isEmpty())
        return QStringLiteral("未命名");
    static const QStringList reserved{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    // The device check uses the part before the first dot, in upper case. Example: "con.txt"
    // becomes "con.txt_" and "Com1" becomes "Com1_".
    const QString stem = name.section(u'.', 0, 0).trimmed().toUpper();
    const bool device = reserved.contains(stem)
        || (stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
            && stem.at(3).isDigit());
    return device ? name + u'_' : name;
}

// Example: with "note.md" taken, base "note" and suffix ".md" give "note (2).md"; if that is taken
// too, "note (3).md". Names are compared and stored in lower case.
QString UniqueName(const QString& ABase, const QString& ASuffix, QSet<QString>& ATaken)
{
    QString name = ABase + ASuffix;
    for (int n = 2; ATaken.contains(name.toLower()); ++n)
        name = QStringLiteral("%1 (%2)%3").arg(ABase).arg(n).arg(ASuffix);
    ATaken.insert(name.toLower());
    return name;
}

namespace {

// What a folder holds already, as names taken.
QSet<QString> Taken(const QString& AFolder)
{
    QSet<QString> taken;
    // Hidden entries are counted as well, since they occupy names too.
    for (const QString& entry : QDir(AFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        taken.insert(entry.toLower());
    return taken;
}

} // namespace

bool Export(TFbConnection* ADb, const std::vector<int>& AArticleIDs, const QString& AFolder, TResult& AResult,
            QString& AError, const T007ImportProgress& AProgress)
{
    AResult = TResult();
    AError.clear();
    if (!QDir().mkpath(AFolder)) {
        AError = QStringLiteral("无法建立文件夹：%1").arg(AFolder);
        return false;
    }
    const T007ImportStore store(ADb);
    std::vector<T007ImportStore::TGroupRow> groups;
    if (!store.ReadGroups(groups, AError))
        return false;
    // Groups are keyed by ID, so a note's group and that group's parent can be looked up by
    // number.
    std::map<int, T007ImportStore::TGroupRow> byID;
    for (const auto& g : groups)
        byID[g.GroupID] = g;

    QHash<QString, QSet<QString>> taken;      // folder -> names taken in it
    QHash<int, QString> folders;              // group -> its folder
    // The first use of a folder loads its on-disk names. After that the set also records every
    // name this run has given out.
    const auto takenIn = [&taken](const QString& AFolderPath) -> QSet<QString>& {
        if (!taken.contains(AFolderPath))
            taken.insert(AFolderPath, Taken(AFolderPath));
        return taken[AFolderPath];
    };
    // Recursive through std::function, so a group's parent folder is made first. Results are
    // cached in folders, so each group's folder is made once. A parent ID not found among the
    // groups puts the group at the top level. An empty answer means mkpath failed.
    std::function<QString(int)> folderOf = [&](int AGroupID) -> QString {
        if (const auto it = folders.constFind(AGroupID); it != folders.constEnd())
            return *it;
        const auto g = byID.find(AGroupID);
        if (g == byID.end())
            return AFolder;   // a note in no group, or in one deleted since
        const bool second = g->second.ParentGroupID > 0 && byID.count(g->second.ParentGroupID);
        const QString parent = second ? folderOf(g->second.ParentGroupID) : AFolder;
        const QString path = QDir(parent).filePath(UniqueName(SafeName(g->second.Name), QString(), takenIn(parent)));
        if (!QDir().mkpath(path))
            return QString();
        ++AResult.Folders;
        folders.insert(AGroupID, path);
        return path;
    };

    const int total = static_cast<int>(AArticleIDs.size());
    int done = 0;
    // ReadNotes calls this for each note and stops when it returns false. Progress is reported
    // before notes 0, 50, 100 and so on.
    const bool ok = store.ReadNotes(AArticleIDs, [&](const T007ImportStore::TNoteRow& ANote) {
        if (AProgress.Cancelled())
            return false;
        if (done % 50 == 0)
            AProgress(done, total);
        const QString folder = folderOf(ANote.GroupID);
        // A folder that could not be made stops the whole export.
        if (folder.isEmpty()) {
            AError = QStringLiteral("无法建立文件夹：%1").arg(AFolder);
            return false;
        }
        T007FrontMatter front;
        front.HasTitle = true;
        front.Title = ANote.Title;
        front.Created = ANote.CreationDateTime;
        front.Updated = ANote.UpdateDateTime;
        front.Flag = ANote.Flag;
        // A second-level group is written as group = the parent's name and subgroup = its own
        // name. A group without a known parent goes in group alone.
        if (const auto g = byID.find(ANote.GroupID); g != byID.end()) {
            const auto parent = byID.find(g->second.ParentGroupID);
            if (g->second.ParentGroupID > 0 && parent != byID.end()) {
                front.Group = parent->second.Name;
                front.SubGroup = g->second.Name;
            } else {
                front.Group = g->second.Name;
            }
        }
        QString content = ANote.Content;
        // Line breaks are normalised to LF, matching the front matter's own line breaks.
        content.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        const QString base = SafeName(ANote.Title.trimmed().isEmpty() ? QStringLiteral("未命名") : ANote.Title);
        const QString path = QDir(folder).filePath(UniqueName(base, QStringLiteral(".md"), takenIn(folder)));
        // A new file each time (the name is unique in the folder): nothing there is ever replaced.
        QFile file(path);
        const QByteArray bytes = (front.Write() + content).toUtf8();
        // NewOnly makes open fail when the file already exists. A short write or a failed flush
        // also counts as a failure.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            AError = QStringLiteral("无法写入文件：%1\n%2").arg(path, file.errorString());
            return false;
        }
        ++done;
        return true;
    }, AError);
    // Notes counts only the files fully written. The final progress call reports the end even
    // after a stop.
    AResult.Notes = done;
    AProgress(done, total);
    // A stop caused by a cancel answers false but leaves AError empty.
    if (!ok && AProgress.Cancelled())
        AError.clear();
    return ok;
}

} // namespace TxNoteExportMarkdown
