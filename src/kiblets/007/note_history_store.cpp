/*
 * Reads, restores and thins the saved versions of notes in T_007_ARTICLE_HISTORY. Each method
 * builds its own statement from Statement(), puts a failure into the optional AError through Keep,
 * and returns false. FromRow turns a row of kColumns into a T007NoteVersion, and CONTENT, when
 * selected, follows at index 11. Thin gathers doomed identifiers from two reads before it deletes
 * anything. Both restore methods tell the search index that the note changed.
 */
#include "kiblets/007/note_history_store.h"

#include "data/any_db.h"
#include "kiblets/007/article.h"
#include "kiblets/007/note_search.h"

#include <QHash>

#include <map>

namespace {

// FromRow reads these columns by position, and the loaders read CONTENT at index 11 right after
// them, so adding or moving a column shifts both.
const QString kColumns = QStringLiteral(
    "HISTORYID, ARTICLEID, GROUPID, FLAG, TITLE, CREATIONDATETIME, SAVEDDATETIME, KEPTDATETIME, USERNAME, "
    "TEXTSIZE, DELETED");

T007NoteVersion FromRow(const QVector<QVariant>& r)
{
    T007NoteVersion v;
    v.HistoryID = r.value(0).toInt();
    v.ArticleID = r.value(1).toInt();
    v.GroupID = r.value(2).toInt();
    v.Flag = r.value(3).toInt();
    v.Title = r.value(4).toString();
    // A null timestamp reads as 0 instead of going through a conversion.
    v.CreationDateTime = r.value(5).isNull() ? 0 : r.value(5).toDouble();
    v.SavedAt = r.value(6).isNull() ? 0 : r.value(6).toDouble();
    v.KeptAt = r.value(7).isNull() ? 0 : r.value(7).toDouble();
    v.UserName = r.value(8).toString().trimmed();
    v.Size = r.value(9).toLongLong();
    // A null DELETED reads as 0, so such a row counts as a live version.
    v.Deleted = r.value(10).toInt() != 0;
    return v;
}

} // namespace

bool T007NoteHistoryStore::ListVersions(int AArticleID, QList<T007NoteVersion>& AVersions, TDbError* AError) const
{
    AVersions.clear();
    TAnyDB_Firedac db = Statement();
    TFbRows rows;
    db.AddWhereParam(QStringLiteral("ArticleID"), AArticleID);
    // coalesce keeps rows with a null DELETED among the live versions. The newest-first order
    // breaks ties by HistoryID, the same order Doomed uses.
    if (!db.DoSelect_Rows(QStringLiteral("select %1 from T_007_ARTICLE_HISTORY where ARTICLEID=:ArticleID "
                                         "and coalesce(DELETED, 0)=0 order by SAVEDDATETIME desc, HISTORYID desc")
                              .arg(kColumns),
                          rows)) {
        Keep(AError, db.LastError());
        return false;
    }
    for (const auto& r : rows.Rows)
        AVersions << FromRow(r);
    return true;
}

bool T007NoteHistoryStore::LoadVersion(int AHistoryID, T007NoteVersion& AVersion, TDbError* AError) const
{
    // Reset first, so a caller never sees the fields of an earlier version after a failure.
    AVersion = T007NoteVersion();
    TAnyDB_Firedac db = Statement();
    TFbRows rows;
    db.AddWhereParam(QStringLiteral("HistoryID"), AHistoryID);
    if (!db.DoSelect_Rows(QStringLiteral("select %1, CONTENT from T_007_ARTICLE_HISTORY where HISTORYID=:HistoryID")
                              .arg(kColumns),
                          rows)) {
        Keep(AError, db.LastError());
        return false;
    }
    // A query that succeeds but finds no row is reported as NotFound rather than as a database
    // error.
    if (rows.Rows.isEmpty()) {
        Keep(AError, TDbError(TDbErrorKind::NotFound, QStringLiteral("该历史版本已经不存在。")));
        return false;
    }
    AVersion = FromRow(rows.Rows.first());
    AVersion.Content = rows.Rows.first().value(11).toString();
    return true;
}

bool T007NoteHistoryStore::LoadAllVersions(int AArticleID, QList<T007NoteVersion>& AVersions, TDbError* AError) const
{
    AVersions.clear();
    TAnyDB_Firedac db = Statement();
    TFbRows rows;
    db.AddWhereParam(QStringLiteral("ArticleID"), AArticleID);
    // Ascending order here, the reverse of ListVersions.
    if (!db.DoSelect_Rows(QStringLiteral("select %1, CONTENT from T_007_ARTICLE_HISTORY where ARTICLEID=:ArticleID "
                                         "and coalesce(DELETED, 0)=0 order by SAVEDDATETIME, HISTORYID")
                              .arg(kColumns),
                          rows)) {
        Keep(AError, db.LastError());
        return false;
    }
    for (const auto& r : rows.Rows) {
        T007NoteVersion v = FromRow(r);
        v.Content = r.value(11).toString();
        AVersions << v;
    }
    return true;
}

bool T007NoteHistoryStore::RestoreVersion(int AArticleID, int AHistoryID, TDateTime ANow, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    // One statement: the note takes the version's title and text, a new update time and a new
    // edit version (another program's save of what it read before then asks first).
    db.SetSqlText(QStringLiteral(
        "update T_007_ARTICLE a set "
        "TITLE=(select h.TITLE from T_007_ARTICLE_HISTORY h where h.HISTORYID=:HistoryID), "
        "CONTENT=(select h.CONTENT from T_007_ARTICLE_HISTORY h where h.HISTORYID=:HistoryID2), "
        "UPDATEDATETIME=:UpdateDateTime, EDITVERSION=coalesce(EDITVERSION, 0) + 1 "
        "where a.ARTICLEID=:ArticleID and exists (select 1 from T_007_ARTICLE_HISTORY h "
        "where h.HISTORYID=:HistoryID3 and h.ARTICLEID=a.ARTICLEID)"));
    // Each placeholder in the statement has its own name, so the same version identifier is bound
    // once for each of the three.
    db.AddInParam(QStringLiteral("HistoryID"), AHistoryID);
    db.AddInParam(QStringLiteral("HistoryID2"), AHistoryID);
    db.AddInParam(QStringLiteral("UpdateDateTime"), ANow);
    db.AddWhereParam(QStringLiteral("ArticleID"), AArticleID);
    db.AddWhereParam(QStringLiteral("HistoryID3"), AHistoryID);
    const bool ok = db.DoUpdate();
    // No updated row means the note is gone, or the version belongs to another note (the exists
    // clause). Either case falls through to NotFound.
    if (ok && db.LastUpdateRowCount > 0) {
        T007NoteSearch::NoteChanged(AArticleID);
        return true;
    }
    // A failed update that recorded no error kind is also reported as NotFound.
    Keep(AError, ok || db.LastError().Kind == TDbErrorKind::None
                     ? TDbError(TDbErrorKind::NotFound, QStringLiteral("该文档或历史版本已经不存在。"))
                     : db.LastError());
    return false;
}

bool T007NoteHistoryStore::ListDeleted(TDateTime ANow, int ADays, QList<T007NoteVersion>& ANotes,
                                       TDbError* AError) const
{
    ANotes.clear();
    TAnyDB_Firedac db = Statement();
    TFbRows rows;
    // The window is in days of TDateTime: with ADays 30 only deletions kept within the last 30
    // days are listed.
    db.AddWhereParam(QStringLiteral("Since"), ANow - ADays);
    // A deleted note already brought back has its row in T_007_ARTICLE again, so the not exists
    // clause leaves it out of the list.
    if (!db.DoSelect_Rows(QStringLiteral("select %1 from T_007_ARTICLE_HISTORY h where h.DELETED=1 "
                                         "and h.KEPTDATETIME>=:Since and not exists (select 1 from T_007_ARTICLE a "
                                         "where a.ARTICLEID=h.ARTICLEID) order by h.KEPTDATETIME desc, h.HISTORYID desc")
                              .arg(kColumns),
                          rows)) {
        Keep(AError, db.LastError());
        return false;
    }
    for (const auto& r : rows.Rows)
        ANotes << FromRow(r);
    return true;
}

bool T007NoteHistoryStore::RestoreDeleted(int AHistoryID, TDbError* AError) const
{
    T007NoteVersion v;
    // LoadVersion has already filled AError when it fails.
    if (!LoadVersion(AHistoryID, v, AError))
        return false;
    // Only a copy made by a deletion can bring a note back; an ordinary version gets NotFound.
    if (!v.Deleted) {
        Keep(AError, TDbError(TDbErrorKind::NotFound, QStringLiteral("该文档没有被删除。")));
        return false;
    }
    TAnyDB_Firedac db = Statement();
    // Its own identifier again: identifiers come from a generator and are never given out twice.
    db.SetSqlText(QStringLiteral(
        "insert into T_007_ARTICLE (ARTICLEID, GROUPID, TITLE, CONTENT, FLAG, CREATIONDATETIME, UPDATEDATETIME) "
        "select h.ARTICLEID, h.GROUPID, h.TITLE, h.CONTENT, h.FLAG, h.CREATIONDATETIME, h.SAVEDDATETIME "
        "from T_007_ARTICLE_HISTORY h where h.HISTORYID=:HistoryID and h.DELETED=1 "
        "and not exists (select 1 from T_007_ARTICLE a where a.ARTICLEID=h.ARTICLEID)"));
    db.AddInParam(QStringLiteral("HistoryID"), AHistoryID);
    // The not exists clause makes a second restore insert nothing. A failure that carries no
    // database error is reported as NotFound "already restored".
    if (!db.DoInsert()) {
        Keep(AError, db.LastError().IsError() ? db.LastError()
                                              : TDbError(TDbErrorKind::NotFound, QStringLiteral("该文档已经恢复。")));
        return false;
    }
    // The deletion's copy is the note itself again.
    TAnyDB_Firedac drop = Statement();
    drop.SetSqlText(QStringLiteral("delete from T_007_ARTICLE_HISTORY where HISTORYID=:HistoryID"));
    drop.AddWhereParam(QStringLiteral("HistoryID"), AHistoryID);
    drop.DoDelete();
    // The search index learns of the note that is back so it can take its text.
    T007NoteSearch::NoteChanged(v.ArticleID);
    return true;
}

bool T007NoteHistoryStore::DeleteIDs(const QList<int>& AIDs, TDbError* AError) const
{
    // At most 500 identifiers per statement: 1234 identifiers go as 500, 500 and 234.
    for (qsizetype at = 0; at < AIDs.size(); at += 500) {
        QStringList ids;
        for (qsizetype i = at; i < std::min(AIDs.size(), at + 500); ++i)
            ids << QString::number(AIDs.at(i));
        TAnyDB_Firedac db = Statement();
        // The identifiers are written into the statement text as decimal numbers from
        // QString::number rather than bound as parameters.
        db.SetSqlText(QStringLiteral("delete from T_007_ARTICLE_HISTORY where HISTORYID in (%1)").arg(ids.join(u',')));
        // Only a failure with an error kind stops the loop; a false result without one goes on to
        // the next batch.
        if (!db.DoDelete() && db.LastError().IsError()) {
            Keep(AError, db.LastError());
            return false;
        }
    }
    return true;
}

bool T007NoteHistoryStore::Thin(TDateTime ANow, const T007HistorySettings& ASettings, int AArticleID, int* ARemoved,
                                TDbError* AError) const
{
    // Reset first, so an early failure leaves the count at zero.
    if (ARemoved)
        *ARemoved = 0;
    QList<int> doomed;
    // Notes deleted longer ago than their history is kept: everything they left.
    {
        TAnyDB_Firedac db = Statement();
        TFbRows rows;
        db.AddWhereParam(QStringLiteral("Before"), ANow - ASettings.DeletedKeepDays);
        // Takes every row, the deletion's copy included, of a note whose deletion copy is older
        // than Before and that is not back in T_007_ARTICLE. With DeletedKeepDays 30, a note
        // deleted 40 days ago loses all of them.
        if (!db.DoSelect_Rows(QStringLiteral("select h.HISTORYID from T_007_ARTICLE_HISTORY h where exists (select 1 "
                                             "from T_007_ARTICLE_HISTORY d where d.ARTICLEID=h.ARTICLEID and "
                                             "d.DELETED=1 and d.KEPTDATETIME<:Before) and not exists (select 1 from "
                                             "T_007_ARTICLE a where a.ARTICLEID=h.ARTICLEID)"),
                              rows)) {
            Keep(AError, db.LastError());
            return false;
        }
        for (const auto& r : rows.Rows)
            doomed << r.value(0).toInt();
    }
    // The schedule, note by note; only the stamps are read, never a text.
    TAnyDB_Firedac db = Statement();
    TFbRows rows;
    // Only live versions go through the schedule; copies made by deletions are removed only by the
    // first read.
    QString sql = QStringLiteral("select HISTORYID, ARTICLEID, SAVEDDATETIME, TEXTSIZE from T_007_ARTICLE_HISTORY "
                                 "where coalesce(DELETED, 0)=0");
    // A positive AArticleID thins that note alone; 0 or below thins every note.
    if (AArticleID > 0) {
        sql += QStringLiteral(" and ARTICLEID=:ArticleID");
        db.AddWhereParam(QStringLiteral("ArticleID"), AArticleID);
    }
    if (!db.DoSelect_Rows(sql, rows)) {
        Keep(AError, db.LastError());
        return false;
    }
    // Rows are grouped by ARTICLEID. Their order within a group does not matter because Doomed
    // sorts its own copy.
    std::map<int, std::vector<T007VersionStamp>> byNote;
    for (const auto& r : rows.Rows)
        byNote[r.value(1).toInt()].push_back(
            {r.value(0).toInt(), r.value(2).isNull() ? 0 : r.value(2).toDouble(), r.value(3).toLongLong()});
    // Each note's stamps are moved into Doomed, which takes them by value.
    for (auto& [note, stamps] : byNote)
        doomed << TxNoteHistory::Doomed(std::move(stamps), ANow, ASettings);
    // Nothing is deleted until both reads have succeeded, so a failed read leaves every version in
    // place.
    if (!DeleteIDs(doomed, AError))
        return false;
    if (ARemoved)
        *ARemoved = static_cast<int>(doomed.size());
    return true;
}
