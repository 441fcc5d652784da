#pragma once

#include "kiblets/007/import/note_import.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <functional>

// What the folder readers (Zim, Markdown) share.
namespace TxNoteImportFolder {

// The files under AFolder whose suffix (lower case) is in ASuffixes, in a stable order (by
// relative path); hidden files and folders (".git", ".obsidian", ".zim") are passed over.
QList<QFileInfo> Files(const QString& AFolder, const QStringList& ASuffixes);
// A file's text as UTF-8, without a byte order mark; false when it cannot be read.
bool ReadText(const QString& APath, QString& AText, QByteArray* ABytes = nullptr);
// A hash over the files' relative paths and contents (the same folder gives the same hash).
class THash {
public:
    void Add(const QString& ARelativePath, const QByteArray& ABytes);
    QByteArray Result() const;

private:
    QByteArray FAll;
};
// Reads AFiles in turn, reporting progress and stopping when cancelled, adds each to the
// document's hash and hands it to AEach with its path relative to ARoot and its text. False when
// cancelled, when AEach answers false, or with AError when a file cannot be read (AUnreadable
// names it: "...：%1"). The document's hash is set when every file was read.
bool ReadEach(const QList<QFileInfo>& AFiles, const QDir& ARoot, const QString& AUnreadable,
              T007ImportDocument& ADocument, QString& AError, const T007ImportProgress& AProgress,
              const std::function<bool(const QFileInfo& AInfo, const QString& ARelative, QString& AText)>& AEach);
// An ISO 8601 date-time ("2024-05-10T09:00:00", with or without a zone) as a local date-time;
// 0 when it is none.
TDateTime ParseDateTime(const QString& AText);

} // namespace TxNoteImportFolder
