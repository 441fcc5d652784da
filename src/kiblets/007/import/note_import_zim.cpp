// Zim notebooks: a folder with notebook.zim; every page a text file ("Page.txt") with a few
// header lines ("Content-Type: text/x-zim-wiki", "Creation-Date: ...") and a blank line before
// the wiki text; a page's sub-pages in the folder of the same name. In file names a space is
// "_" and other characters may be %-encoded.

#include "kiblets/007/import/note_import.h"
#include "kiblets/007/import/note_import_folder.h"

#include <QDir>
#include <QUrl>

namespace {

QString PageName(const QString& AFilePart)
{
    QString name = AFilePart;
    name.replace(u'_', u' ');
    return QUrl::fromPercentEncoding(name.toUtf8());
}

} // namespace

namespace TxNoteImport {

bool ReadZim(const QString& AFolder, T007ImportDocument& ADocument, QString& AError,
             const T007ImportProgress& AProgress)
{
    const QDir root(AFolder);
    QString settings;
    if (!TxNoteImportFolder::ReadText(root.filePath(QStringLiteral("notebook.zim")), settings)) {
        AError = QStringLiteral("无法读取 Zim 笔记本的 notebook.zim：%1").arg(AFolder);
        return false;
    }
    // The notebook's own name, when its settings give one.
    for (const QString& line : settings.split(u'\n')) {
        if (line.startsWith(QLatin1String("name="))) {
            const QString name = line.mid(5).trimmed();
            if (!name.isEmpty())
                ADocument.Name = name;
        }
    }
    const QList<QFileInfo> files = TxNoteImportFolder::Files(AFolder, {QStringLiteral("txt")});
    const auto each = [&ADocument](const QFileInfo& info, const QString& relative, QString& text) {
        text = ToCrLf(text);
        // The header: "Key: value" lines up to the first blank line.
        TDateTime created = 0;
        if (text.startsWith(QLatin1String("Content-Type:"))) {
            const qsizetype end = text.indexOf(QLatin1String("\r\n\r\n"));
            const QString header = end < 0 ? text : text.left(end);
            for (const QString& line : header.split(QLatin1String("\r\n"))) {
                if (line.startsWith(QLatin1String("Creation-Date:")))
                    created = TxNoteImportFolder::ParseDateTime(line.mid(14));
            }
            text = end < 0 ? QString() : text.mid(end + 4);
        }
        QStringList parts = relative.split(u'/');
        QString page = parts.takeLast();
        page.chop(4);   // ".txt"
        for (QString& p : parts)
            p = PageName(p);
        T007ImportedNote note;
        note.GroupPath = parts.isEmpty() ? QStringList{PageName(page)} : parts;
        note.Title = FitTitle(PageName(page));
        note.Content = text;
        const TDateTime modified = QDateTimeToTDateTime(info.lastModified());
        note.CreationDateTime = created != 0 ? created : modified;
        note.UpdateDateTime = qMax(modified, note.CreationDateTime);
        ADocument.Notes.push_back(std::move(note));
        return true;
    };
    return TxNoteImportFolder::ReadEach(files, root, QStringLiteral("无法读取页面文件：%1"), ADocument, AError,
                                       AProgress, each);
}

} // namespace TxNoteImport
