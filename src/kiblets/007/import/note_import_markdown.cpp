// Markdown and text folders (and single files): every .md, .markdown and .txt file a note, its
// folders its groups. A front matter ("---" lines around "key: value" lines) gives the title,
// times, flag and group the export wrote; without one the title is the first heading or the
// file name and both times are the file's modification time.

#include "kiblets/007/import/note_import.h"
#include "kiblets/007/import/note_import_folder.h"
#include "kiblets/007/import/note_front_matter.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString FirstHeading(const QString& AText)
{
    static const QRegularExpression heading(QStringLiteral("^#{1,6}[ \\t]+(.+?)[ \\t#]*$"),
                                             QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = heading.match(AText);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

} // namespace

namespace TxNoteImport {

bool ReadMarkdown(const QString& APath, T007ImportDocument& ADocument, QString& AError,
                  const T007ImportProgress& AProgress)
{
    const QFileInfo pathInfo(APath);
    const QStringList suffixes{QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("txt")};
    const QList<QFileInfo> files = pathInfo.isDir() ? TxNoteImportFolder::Files(APath, suffixes) : QList<QFileInfo>{pathInfo};
    const QDir root(pathInfo.isDir() ? APath : pathInfo.absolutePath());
    const auto each = [&ADocument](const QFileInfo& info, const QString& relative, QString& text) {
        T007FrontMatter front;
        const QString body = T007FrontMatter::Split(text, front);
        QStringList parts = relative.split(u'/');
        parts.removeLast();
        T007ImportedNote note;
        if (!front.Group.isEmpty()) {
            note.GroupPath = {front.Group};
            if (!front.SubGroup.isEmpty())
                note.GroupPath << front.SubGroup;
        } else {
            note.GroupPath = parts;
        }
        QString title = front.HasTitle ? front.Title : FirstHeading(body);
        if (title.trimmed().isEmpty() && !front.HasTitle)
            title = info.completeBaseName();
        note.Title = FitTitle(title);
        note.Content = ToCrLf(body);
        note.Flag = front.Flag;
        const TDateTime modified = QDateTimeToTDateTime(info.lastModified());
        note.CreationDateTime = front.Created != 0 ? front.Created : modified;
        note.UpdateDateTime = front.Updated != 0 ? front.Updated : modified;
        ADocument.Notes.push_back(std::move(note));
        return true;
    };
    return TxNoteImportFolder::ReadEach(files, root, QStringLiteral("无法读取文件：%1"), ADocument, AError, AProgress,
                                       each);
}

} // namespace TxNoteImport
