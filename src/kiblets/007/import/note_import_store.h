#pragma once

#include "kiblets/007/import/note_import.h"

#include <QString>

#include <functional>
#include <vector>

class TFbConnection;

// Every statement of moving notes in and out: writing an imported document (its groups, its
// notes and the record of the import, all in one transaction), finding an earlier import of the
// same document, and reading groups and notes for an export. Works on the connection given
// (the program's own, or one of a worker thread); errors come back as messages.
class T007ImportStore {
public:
    explicit T007ImportStore(TFbConnection* AConnection) : FDb(AConnection) {}

    // An earlier import of the same file or folder, or of a document with the same content.
    struct TPrevious {
        bool Found = false;
        QString SourcePath;
        TDateTime When = 0;
        int NoteCount = 0;
    };
    bool FindPrevious(const QString& ASourcePath, const QByteArray& AContentHash, TPrevious& APrevious,
                      QString& AError) const;

    struct TWritten {
        int Notes = 0;
        int Groups = 0;       // groups the notes went into
        int NewGroups = 0;    // of them made by the import
        std::vector<int> ArticleIDs;
    };
    // Writes the document's groups (a group of the same name at the same place is used as it is)
    // and notes, and records the import, in one transaction: on a failure or a cancel nothing of
    // it stays. ANow is the import's time.
    bool Write(const T007ImportDocument& ADocument, TDateTime ANow, TWritten& AWritten, QString& AError,
               const T007ImportProgress& AProgress = {}) const;

    // ---- for an export ----
    struct TGroupRow {
        int GroupID = 0;
        QString Name;
        int ParentGroupID = 0;
    };
    struct TNoteRow {
        int ArticleID = 0;
        int GroupID = 0;
        QString Title;
        QString Content;
        int Flag = 0;
        TDateTime CreationDateTime = 0;
        TDateTime UpdateDateTime = 0;
    };
    bool ReadGroups(std::vector<TGroupRow>& AGroups, QString& AError) const;
    // The notes' identifiers in ArticleID order: every note (AGroupID 0, no AIDs), a group's
    // (with its second-level groups), or the ones listed.
    bool ReadNoteIDs(int AGroupID, std::vector<int>& AIDs, QString& AError) const;
    // Reads the notes AIDs (in pieces, so a large notebook is never in memory at once) and hands
    // each to AEach; false when a read failed or AEach answered false.
    bool ReadNotes(const std::vector<int>& AIDs, const std::function<bool(const TNoteRow&)>& AEach,
                   QString& AError) const;

private:
    bool RaiseGenerator(const QString& AGenerator, const QString& ATable, const QString& AKey, QString& AError) const;

    TFbConnection* FDb;
};
