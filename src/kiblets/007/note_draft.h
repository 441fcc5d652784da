#pragma once

#include "util/tdatetime.h"

#include <QByteArray>
#include <QString>

// What an editor held of a note that was not saved yet: enough to offer it back after a crash.
// A draft never changes the note by itself.
struct T007NoteDraft {
    // "note-<ArticleID>" for a stored note, "new-..." for one that was never saved.
    QString Key;
    int ArticleID = 0;
    int GroupID = 0;
    QString Title;
    QString Content;                     // as the database holds it (CR LF)
    TDateTime BaseUpdateDateTime = 0;    // the stored note's UPDATEDATETIME when the edit began
    TDateTime SavedAt = 0;
    QString Origin;                      // "pane" or "dialog"

    static QString KeyForNote(int AArticleID) { return QStringLiteral("note-%1").arg(AArticleID); }
    // A key no other new note of this program folder has.
    static QString NewKey();
    bool operator==(const T007NoteDraft& A) const = default;
};

// The draft file. A header line, the payload's length and SHA-256, an empty line, then the payload
// (UTF-8 JSON). A file is taken only when all of it checks out: a truncated, padded or altered
// file is refused whole, never read in part.
class Tx007DraftFile {
public:
    static QString Suffix() { return QStringLiteral(".draft"); }
    static QByteArray Encode(const T007NoteDraft& ADraft);
    // False (with the reason) for anything but a complete, unaltered draft file.
    static bool Decode(const QByteArray& ABytes, T007NoteDraft& ADraft, QString* AWhy = nullptr);
};
