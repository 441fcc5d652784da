#pragma once

#include "kiblets/007/import/note_import.h"

#include <QSet>
#include <QString>

#include <vector>

class TFbConnection;

// Notes out to a Markdown folder: a folder per group (a second-level group's inside its
// first-level group's), one .md file per note with a small front matter (title, created,
// updated, flags, group), the note's text after it. Importing the folder gives the same notes.
namespace TxNoteExportMarkdown {

struct TResult {
    int Notes = 0;
    int Folders = 0;
};

// Writes the notes AArticleIDs into AFolder (made when missing; files already there are never
// overwritten: a name that is taken gets a number). False with AError on a failure; a cancel
// stops after the file being written (AError empty).
bool Export(TFbConnection* ADb, const std::vector<int>& AArticleIDs, const QString& AFolder, TResult& AResult,
            QString& AError, const T007ImportProgress& AProgress = {});

// A file or folder name every file system takes: no characters Windows, macOS or Linux refuse
// (/ \ : * ? " < > | and control characters), no trailing dot or space, no reserved device name
// (CON, NUL, COM1, ...), at most 150 bytes of UTF-8; "未命名" for nothing left.
QString SafeName(const QString& AName);
// ABase + ASuffix, or ABase + " (2)" + ASuffix and so on: the first whose name (letter case
// ignored, as on case-insensitive file systems) is not in ATaken; it is added to ATaken.
QString UniqueName(const QString& ABase, const QString& ASuffix, QSet<QString>& ATaken);

} // namespace TxNoteExportMarkdown
