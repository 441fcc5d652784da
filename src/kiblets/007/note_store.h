#pragma once

#include "data/any_db.h"
#include "data/db_error.h"
#include "util/tdatetime.h"

#include <QString>
#include <QVariant>

#include <vector>

class T007Article;
class TAnyDB_Firedac_Firebird;
class TDataSet;

// Every statement about notes: the listings of the note list, a note read by itself, the next
// identifier, writing a changed row of a list or dialog, a flag, a move to another group, and a
// text written straight to a note that is not in any list. Statements are made per call on the
// database given; errors come back as values (AError, when given).
class T007NoteStore {
public:
    explicit T007NoteStore(const TAnyDB_Firedac_Firebird* ADatabase) : FDatabase(ADatabase) {}

    static QString TableName() { return QStringLiteral("t_007_Article"); }
    static QString KeyFieldName() { return QStringLiteral("ArticleID"); }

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
    int GetNextArticleID(TDbError* AError = nullptr) const;

    // ---- writing ----
    // Writes the changed current row of a note query: a new row gets the next identifier, the
    // group AGroupIDForNew and ANow as its creation time; every written row gets ANow as its
    // update time. Nothing to write (browsing, or editing without a change) answers true. On a
    // failure the row stays in edit or insert mode with what was typed, and the values the write
    // filled in (identifier, group, times) are as they were before it.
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

private:
    TAnyDB_Firedac Listing(const QStringList& ALines, const QList<QPair<QString, QVariant>>& AParams) const;
    TAnyDB_Firedac Statement() const;

    const TAnyDB_Firedac_Firebird* FDatabase;
};
