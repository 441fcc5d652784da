/*
 * Gives the importers their shared rules and the entry point. Titles and group names are fitted to
 * the notebook's columns, line breaks are turned into CR LF and Unix times into local date-times.
 * Read detects the kind of document at a path, fixes the document's source path and name, and
 * hands off to the CherryTree, Zim or Markdown reader. On failure Read leaves no notes behind.
 * GroupOf maps one note's group path to a (first-level, second-level) name pair, and GroupsOf
 * collects the distinct pairs in the order the notes need them.
 */
#include "kiblets/007/import/note_import.h"

#include "kiblets/007/article.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The group table's name column holds this many characters.
constexpr int kGroupNameMaxLength = 50;

// Whitespace is collapsed first, so a name made only of blanks falls back to the placeholder. A
// name over kGroupNameMaxLength is cut to leave room for CutMark, so 60 characters become the
// first 49 plus the mark, 50 in all.
QString FitGroupName(const QString& AName)
{
    QString name = AName.simplified();
    if (name.isEmpty())
        name = QStringLiteral("未命名");
    if (name.size() > kGroupNameMaxLength)
        name = name.left(kGroupNameMaxLength - TxNoteImport::CutMark().size()) + TxNoteImport::CutMark();
    return name;
}

} // namespace

namespace TxNoteImport {

QString FitTitle(const QString& ATitle)
{
    QString title = ATitle;
    // CR LF goes first so that the pair becomes one space, not two: "a\r\nb" gives "a b".
    title.replace(QLatin1String("\r\n"), QLatin1String(" "));
    title.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    title = title.trimmed();
    const int max = TEntity_007_Article::TitleMaxLength;
    if (title.size() > max) {
        // Sizes here count UTF-16 units, and the cut keeps room for CutMark, so the result is
        // exactly TitleMaxLength long.
        int keep = max - CutMark().size();
        // Never half of a character outside the basic plane.
        if (keep > 0 && title.at(keep - 1).isHighSurrogate())
            --keep;
        title = title.left(keep) + CutMark();
    }
    return title;
}

// The order of the three steps matters. CR LF is folded to LF so that it is not doubled, lone CR
// is then made LF, and every LF becomes CR LF. For example "a\r\nb\rc\nd" becomes "a\nb\nc\nd" and
// then "a\r\nb\r\nc\r\nd".
QString ToCrLf(const QString& AText)
{
    QString text = AText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text;
}

TDateTime FromUnixSeconds(qint64 ASeconds)
{
    // Zero and negative values both mean no time.
    if (ASeconds <= 0)
        return 0;
    return QDateTimeToTDateTime(QDateTime::fromSecsSinceEpoch(ASeconds).toLocalTime());
}

QString DetectKind(const QString& APath)
{
    const QFileInfo info(APath);
    // Any folder that is not a Zim notebook is taken as a Markdown folder, whatever it holds.
    if (info.isDir()) {
        if (QFileInfo::exists(QDir(APath).filePath(QStringLiteral("notebook.zim"))))
            return QStringLiteral("Zim");
        return QStringLiteral("Markdown");
    }
    // A path that does not exist is neither a folder nor a file, so it gets an empty kind.
    if (!info.isFile())
        return QString();
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("ctb") || suffix == QLatin1String("ctd"))
        return QStringLiteral("CherryTree");
    // The file notebook.zim has the suffix "zim", so the suffix tests above pass it by and this
    // name test catches it.
    if (info.fileName() == QLatin1String("notebook.zim"))
        return QStringLiteral("Zim");
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown") || suffix == QLatin1String("txt"))
        return QStringLiteral("Markdown");
    return QString();
}

bool Read(const QString& APath, T007ImportDocument& ADocument, QString& AError, const T007ImportProgress& AProgress)
{
    ADocument = T007ImportDocument();
    AError.clear();
    const QString kind = DetectKind(APath);
    ADocument.Kind = kind;
    QFileInfo info(APath);
    // A notebook.zim file is replaced by its folder, so that SourcePath and Name describe the
    // notebook rather than the file.
    if (kind == QLatin1String("Zim") && info.isFile())
        info = QFileInfo(info.absolutePath());
    ADocument.SourcePath = QDir::cleanPath(info.absoluteFilePath());
    // A folder is named by its last component. A file is named by its name without the last
    // suffix, so "a.b.md" gives "a.b".
    ADocument.Name = info.isDir() ? info.fileName() : info.completeBaseName();
    if (ADocument.Name.isEmpty())
        ADocument.Name = QStringLiteral("导入的笔记");
    bool ok = false;
    if (kind == QLatin1String("CherryTree"))
        ok = ReadCherryTree(ADocument.SourcePath, ADocument, AError, AProgress);
    else if (kind == QLatin1String("Zim"))
        ok = ReadZim(ADocument.SourcePath, ADocument, AError, AProgress);
    else if (kind == QLatin1String("Markdown"))
        ok = ReadMarkdown(ADocument.SourcePath, ADocument, AError, AProgress);
    else if (!QFileInfo::exists(APath))
        AError = QStringLiteral("找不到要导入的文件或文件夹：%1").arg(APath);
    else
        AError = QStringLiteral("不认识这种文件：%1\n可以导入 CherryTree 文档（.ctb、.ctd）、Zim 笔记本（含 notebook.zim 的文件夹）、"
                                "Markdown 或文本文件（.md、.markdown、.txt）及其文件夹。")
                     .arg(APath);
    // A reader may have added notes before it failed, so they are dropped. A cancelled run returns
    // false with an empty message, so the caller can tell it from an error.
    if (!ok) {
        if (AProgress.Cancelled())
            AError.clear();
        ADocument.Notes.clear();
        return false;
    }
    return true;
}

std::pair<QString, QString> GroupOf(const T007ImportDocument& ADocument, const T007ImportedNote& ANote)
{
    // An empty group path puts the note in the import's own group, named after the document.
    if (ANote.GroupPath.isEmpty())
        return {FitGroupName(ADocument.Name), QString()};
    // The path's second and later names make up one second-level name: {"A", "B", "C"} gives ("A",
    // "B / C"). The join is fitted as a whole, so a long join is cut to 50 characters.
    QStringList rest = ANote.GroupPath.mid(1);
    for (QString& part : rest)
        part = part.simplified();
    return {FitGroupName(ANote.GroupPath.first()), rest.isEmpty() ? QString() : FitGroupName(rest.join(QStringLiteral(" / ")))};
}

// The search is linear over the groups found so far. Each note is checked against every pair
// already collected.
std::vector<std::pair<QString, QString>> GroupsOf(const T007ImportDocument& ADocument)
{
    std::vector<std::pair<QString, QString>> groups;
    for (const T007ImportedNote& note : ADocument.Notes) {
        const auto group = GroupOf(ADocument, note);
        // The first-level group comes before its second-level groups.
        if (!group.second.isEmpty()) {
            // For a note in ("A", "B"), the pair ("A", "") is pushed first unless it is already
            // present. A later note in plain "A" then finds its pair and adds nothing, giving
            // [("A", ""), ("A", "B")].
            const std::pair<QString, QString> first{group.first, QString()};
            if (std::find(groups.begin(), groups.end(), first) == groups.end())
                groups.push_back(first);
        }
        if (std::find(groups.begin(), groups.end(), group) == groups.end())
            groups.push_back(group);
    }
    return groups;
}

} // namespace TxNoteImport
