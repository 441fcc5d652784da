#pragma once

#include "util/tdatetime.h"

#include <QByteArray>
#include <QString>

// What an editor held of a note that was not saved yet: enough to offer it back after a crash.
// A draft never changes the note by itself.
struct T007NoteDraft {
    // "note-<ArticleID>" for a stored note, "new-..." for one that was never saved; the file's
    // name without its suffix. A run that finds a draft of the note kept from an earlier run
    // writes its own under a name of its own ("note-<ArticleID>-2", ...).
    QString Key;
    int ArticleID = 0;
    int GroupID = 0;
    QString Title;
    QString Content;                     // as the database holds it (CR LF)
    TDateTime BaseUpdateDateTime = 0;    // the stored note's UPDATEDATETIME when the edit began
    TDateTime SavedAt = 0;
    QString Origin;                      // "pane" or "dialog"
    // The notebook the draft was taken in (its identity in the database); empty in drafts of
    // programs from before notebooks had one.
    QString Notebook;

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
    // No draft is larger. Several times the text of the largest notes people keep in the notepad;
    // a bigger file is not a draft this program wrote and is refused without being read.
    static constexpr qint64 MaxFileBytes = 64LL << 20;
    // The latest time a draft may carry (the end of the year 9999), as a TDateTime.
    static constexpr double MaxDateTime = 2958466.0;
    static QByteArray Encode(const T007NoteDraft& ADraft);
    // False (with the reason) for anything but a complete, unaltered draft file whose values are
    // all in range: note and group numbers whole, not negative, within int; times between 0 and
    // MaxDateTime.
    static bool Decode(const QByteArray& ABytes, T007NoteDraft& ADraft, QString* AWhy = nullptr);
};
