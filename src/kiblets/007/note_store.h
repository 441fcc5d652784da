#pragma once

#include "data/store_base.h"
#include "util/tdatetime.h"

#include <QString>
#include <QVariant>

#include <vector>

class T007Article;
class TAnyDB_Firedac_Firebird;
class TFbConnection;
class TDataSet;

// What the database holds of a note now: what another program saved, for the choice after a
// save that found the note changed.
struct T007StoredText {
    bool Found = false;   // false: the note was deleted
    QString Title;
    QString Content;
    int GroupID = 0;
    int EditVersion = 0;
    TDateTime UpdateDateTime = 0;
};

// A note's title and content as the search index reads them: text, or null.
struct T007NoteText {
    int ArticleID = 0;
    QVariant Title;
    QVariant Content;
};

// What the search index file is checked against besides the text generation.
struct T007NoteCounts {
    int Count = 0;
    int MaxArticleID = 0;
    qint64 MinArticleID = 0;   // 0 without notes
};

// Every statement about notes: the listings of the note list, a note read by itself, the next
// identifier, writing a changed row of a list or dialog, a flag, a move to another group, and a
// text written straight to a note that is not in any list. Statements are made per call on the
// database given; errors come back as values (AError, when given).
class T007NoteStore : public TStoreBase {
public:
    using TStoreBase::TStoreBase;

    static QString TableName() { return QStringLiteral("t_007_Article"); }
    static QString KeyFieldName() { return QStringLiteral("ArticleID"); }
    // Where new note identifiers come from.
    static QString ArticleGeneratorName() { return QStringLiteral("G_007_ARTICLE_ID"); }

    // ---- listings, ready to open into the list's query ----
    TAnyDB_Firedac List_All() const;
    TAnyDB_Firedac List_ByFlag(int AFlag) const;
    // The group and its second-level groups.
    TAnyDB_Firedac List_ByGroupID_FirstLevel(int AGroupID) const;
    TAnyDB_Firedac List_ByGroupID_SecondLevel(int AGroupID) const;
    TAnyDB_Firedac List_SortByCreationDateTime() const;
    TAnyDB_Firedac List_SortByUpdateDateTime() const;
    TAnyDB_Firedac List_SortByUpdateDateTime_DESC() const;
    // Title or content containing the whole key (trimmed, not empty), letters in either case
    // (every script's letters, TxNoteSearchText::Fold). The key's parameters Key0 (title) and Key1
    // (content) are the patterns the search index answers for.
    TAnyDB_Firedac List_ByKey(const QString& AKey) const;
    // The notes AFound (ascending) as List_ByKey lists them. AAllArticleIDs (ascending, every note
    // there is) lets runs of found notes become ranges; many scattered notes travel as a bit map.
    TAnyDB_Firedac List_ByIDs(const std::vector<int>& AFound, const std::vector<int>& AAllArticleIDs) const;
    // The search: by the search index when it can answer, else by List_ByKey.
    TAnyDB_Firedac List_Search(const QString& AKey) const;
    // The search of List_ByKey as two statements of identifiers, to run away from the window
    // (TBackgroundSelect): the notes it lists, then every note, both in ArticleID order; their
    // answers make the listing with List_ByIDs.
    QList<QPair<QString, TFbParams>> SearchIDs_Statements(const QString& AKey) const;
    // Opens the listing into the query; false with AError when it could not be opened.
    static bool Open(TAnyDB_Firedac& AListing, TDataSet* AQuery, TDbError* AError = nullptr);

    // A search pattern as the TITLE column can take it: the engine refuses a LIKE value longer
    // than the column. Runs of "%" are merged (same meaning); when the pattern still needs more
    // characters than a title holds no title can match it and the answer is NULL (matches none).
    static QVariant FitLikeValueToColumn(const QString& APattern, int AColumnChars);

    // ---- one note ----
    bool Load_ByID(int AArticleID, T007Article& AArticle, TDbError* AError = nullptr) const;
    // The note's row into a dialog's query; kind NotFound when it is gone.
    bool OpenForModify(TDataSet* AQuery, int AArticleID, TDbError* AError = nullptr) const;
    // An empty query on the note table with one new row appended.
    bool OpenForAdd(TDataSet* AQuery, TDbError* AError = nullptr) const;
    // A new note's identifier, from the database's generator (unique among every program that
    // shares the database, never one a note had before); 0 with AError on failure.
    int GetNextArticleID(TDbError* AError = nullptr) const;

    // ---- notes shared with other programs (a notebook on a server) ----
    // Every save of a note's title or content through AQuery is checked against the note's edit
    // version: when another program saved the note after it was read, nothing is written and the
    // save answers kind Conflict. The store's openings do this for every note query.
    static void WatchEdits(TDataSet* AQuery);
    static QString EditVersionFieldName() { return QStringLiteral("EditVersion"); }
    bool ReadStoredText(int AArticleID, T007StoredText& AStored, TDbError* AError = nullptr) const;
    // Whether the note of AQuery's current row differs in the database from the row (another
    // program changed, flagged, moved or deleted it since the row was read).
    bool IsCurrentRowChangedElsewhere(TDataSet* AQuery, bool& AChanged, TDbError* AError = nullptr) const;
    // The three ways out of a conflict, for the current row of AQuery (being edited, with the
    // user's text). KeepMine writes the user's text over AStored (the note as ReadStoredText
    // read it; a note changed again since then is a conflict again). KeepTheirs drops the
    // user's change and reads the stored note into the row. SaveMineAsNew writes the user's
    // title and text as a new note in the same group, then reads the stored note into the row;
    // it answers the new note's identifier (0 on failure, nothing dropped).
    bool KeepMine(TDataSet* AQuery, const T007StoredText& AStored, TDateTime ANow, TDbError* AError = nullptr) const;
    static bool KeepTheirs(TDataSet* AQuery, TDbError* AError = nullptr);
    int SaveMineAsNew(TDataSet* AQuery, TDateTime ANow, TDbError* AError = nullptr) const;

    // ---- writing ----
    // Writes the changed current row of a note query: a new row gets the next identifier, the
    // group AGroupIDForNew and ANow as its creation time; every written row gets ANow as its
    // update time. Nothing to write (browsing, or editing without a change) answers true. On a
    // failure the row stays in edit or insert mode with what was typed, and the values the write
    // filled in (identifier, group, times) are as they were before it; the error's kind is
    // Conflict when another program saved the note meanwhile, ConnectionLost (with the connection
    // message) when the server went away.
    bool PostCurrentRow(TDataSet* AQuery, int AGroupIDForNew, TDateTime ANow, TDbError* AError = nullptr) const;
    // The current row's flag, written at once; UPDATEDATETIME stays as it is. A row that was
    // browsing goes back to browsing when the write fails.
    static bool WriteFlag(TDataSet* AQuery, int AFlagID, TDbError* AError = nullptr);
    // Moves the note to the group by an UPDATE; kind NotFound when the note is gone.
    bool MoveToGroup(int AArticleID, int AGroupID, TDbError* AError = nullptr) const;
    // The title or content ("Title" / "Content") of a note that is in no open list, with ANow as
    // its update time; kind NotFound when the note is gone.
    bool WriteText(int AArticleID, const QString& AFieldName, const QString& AValue, TDateTime ANow,
                   TDbError* AError = nullptr) const;

    // ---- what the search index reads, on the connection given (its own, on a thread) ----
    // The text generation G_007_ARTICLE_TEXT; false when it cannot be read.
    static bool ReadTextGeneration(TFbConnection& AConnection, qint64& AGeneration);
    // Whether the trigger that raises the generation is there (AActive: and active). False with
    // AError when the question could not be asked; false alone when it is missing.
    static bool HasTextTrigger(TFbConnection& AConnection, bool& AActive, TDbError& AError);
    static bool ReadNoteCounts(TFbConnection& AConnection, T007NoteCounts& ACounts);
    // Up to ACount notes above AAfterArticleID in ArticleID order (fewer at the end).
    static bool ReadTextBatch(TFbConnection& AConnection, int AAfterArticleID, int ACount,
                              std::vector<T007NoteText>& ANotes);
    // One note's text; AFound false when it is gone.
    static bool ReadNoteText(TFbConnection& AConnection, int AArticleID, bool& AFound, T007NoteText& ANote);

    // The notebook's identity (a random identifier written once by the schema). Empty, with
    // AError set, when it cannot be read (a database the program could not bring that far).
    static QString ReadNotebookIdentity(TFbConnection* AConnection, TDbError* AError = nullptr);

private:
    TDbError PostError(TDataSet* AQuery) const;
};
