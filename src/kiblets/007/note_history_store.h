#pragma once

#include "data/db_error.h"
#include "data/store_base.h"
#include "kiblets/007/note_history.h"
#include "util/tdatetime.h"

#include <QList>
#include <QString>


// A saved version of a note: what the note held before a save replaced its title or text, or
// (Deleted) what it held when it was deleted.
struct T007NoteVersion {
    int HistoryID = 0;
    int ArticleID = 0;
    int GroupID = 0;
    int Flag = 0;
    QString Title;
    QString Content;   // read only by LoadVersion
    TDateTime CreationDateTime = 0;
    TDateTime SavedAt = 0;   // when this text had been saved
    TDateTime KeptAt = 0;    // when a save (or the deletion) replaced it
    QString UserName;        // who replaced it (the database user)
    qint64 Size = 0;         // bytes of title and text
    bool Deleted = false;
};

// Every statement about the saved versions of notes. The versions are written by the note
// table's trigger (notepad schema version 9) in the transaction of each save, whichever way the note is
// saved; this store reads them, restores them, and thins them.
class T007NoteHistoryStore : public TStoreBase {
public:
    using TStoreBase::TStoreBase;

    static QString TableName() { return QStringLiteral("T_007_ARTICLE_HISTORY"); }

    // The note's versions, newest first, without their texts.
    bool ListVersions(int AArticleID, QList<T007NoteVersion>& AVersions, TDbError* AError = nullptr) const;
    // One version with its text; kind NotFound when it is gone.
    bool LoadVersion(int AHistoryID, T007NoteVersion& AVersion, TDbError* AError = nullptr) const;
    // Every version of the note with its text, oldest first (an export that asks for them).
    bool LoadAllVersions(int AArticleID, QList<T007NoteVersion>& AVersions, TDbError* AError = nullptr) const;
    // Writes the version's title and text into its note as a new save at ANow (so the text it
    // replaces becomes a version itself). Kind NotFound when the note or the version is gone.
    bool RestoreVersion(int AArticleID, int AHistoryID, TDateTime ANow, TDbError* AError = nullptr) const;

    // Notes deleted since ANow - ADays (newest deletion first): their last state.
    bool ListDeleted(TDateTime ANow, int ADays, QList<T007NoteVersion>& ANotes, TDbError* AError = nullptr) const;
    // Brings a deleted note back under its own identifier, as it was when deleted; its earlier
    // versions stay its history. Kind NotFound when it is gone or already back.
    bool RestoreDeleted(int AHistoryID, TDbError* AError = nullptr) const;

    // Gives up what the schedule no longer keeps: per note (AArticleID, or every note when 0) the
    // versions TxNoteHistory::Doomed names, and every version of a note deleted more than
    // DeletedKeepDays before ANow. ARemoved (when given) counts the rows that went.
    bool Thin(TDateTime ANow, const T007HistorySettings& ASettings, int AArticleID = 0, int* ARemoved = nullptr,
              TDbError* AError = nullptr) const;

private:
    bool DeleteIDs(const QList<int>& AIDs, TDbError* AError) const;
};
