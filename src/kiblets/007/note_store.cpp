/*
 * Builds the statements that list, search and edit notes in t_007_Article, and the plain reads the
 * search index makes. A search first builds the database's own LIKE statement (List_ByKey); when
 * NoteSearch answers it, List_ByIDs lists the found identifiers instead. Every dataset opened for
 * editing is first registered through WatchEdits, and each successful write of a note (post, copy
 * as new, text update) calls T007NoteSearch::NoteChanged so the index follows the database. The
 * conflict methods (ReadStoredText, IsCurrentRowChangedElsewhere, KeepMine, KeepTheirs,
 * SaveMineAsNew) compare and settle a row being edited against what is stored.
 */
#include "kiblets/007/note_store.h"

#include "data/dataset.h"
#include "data/fb_connection.h"
#include "data/field.h"
#include "kiblets/007/article.h"
#include "kiblets/007/note_search.h"
#include "kiblets/007/note_search_text.h"
#include "views/group_store.h"

namespace {

// Shared head of the listing statements; List_ByKey and List_ByIDs write the same text themselves,
// and SearchIDs_Statements relies on it being the first line.
const QString kSelect = QStringLiteral("select * from t_007_Article");
const QString kOrderByID = QStringLiteral("order by ArticleID");

} // namespace

// Every listing ends with kOrderByID, so rows come in ascending identifier order unless another
// order is named.
TAnyDB_Firedac T007NoteStore::List_All() const
{
    return Listing({kSelect, kOrderByID}, {});
}

TAnyDB_Firedac T007NoteStore::List_ByFlag(int AFlag) const
{
    return Listing({kSelect, QStringLiteral("where Flag=:Flag"), kOrderByID}, {{QStringLiteral("Flag"), AFlag}});
}

TAnyDB_Firedac T007NoteStore::List_ByGroupID_FirstLevel(int AGroupID) const
{
    return Listing({kSelect,
                    QStringLiteral("where (GroupID=:GroupID) or GroupID in (select GroupID from t_007_Group where "
                                   "ParentGroupID=:ParentGroupID)"),
                    kOrderByID},
                   {{QStringLiteral("GroupID"), AGroupID}, {QStringLiteral("ParentGroupID"), AGroupID}});
}

TAnyDB_Firedac T007NoteStore::List_ByGroupID_SecondLevel(int AGroupID) const
{
    return Listing({kSelect, QStringLiteral("where GroupID=:GroupID"), kOrderByID},
                   {{QStringLiteral("GroupID"), AGroupID}});
}

TAnyDB_Firedac T007NoteStore::List_SortByCreationDateTime() const
{
    return Listing({kSelect, kOrderByID}, {});
}

TAnyDB_Firedac T007NoteStore::List_SortByUpdateDateTime() const
{
    return Listing({kSelect, QStringLiteral("order by UpdateDateTime")}, {});
}

TAnyDB_Firedac T007NoteStore::List_SortByUpdateDateTime_DESC() const
{
    return Listing({kSelect, QStringLiteral("order by UpdateDateTime DESC")}, {});
}

// The key is trimmed and turned into LIKE parameters over Title and Content. Key0 is taken as the
// title's parameter and Key1 as the content's; either may be missing, which FindWhereParam answers
// with null and the loop skips.
TAnyDB_Firedac T007NoteStore::List_ByKey(const QString& AKey) const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(QStringLiteral("Select * from t_007_Article"));
    db.SetSqlNewLine(QStringLiteral("where 1=1"));
    db.AddSQLText_And_Likes(QStringLiteral("Title,Content,,"), AKey.trimmed());
    // The database's Upper() folds every script's letters; the key is folded the same way, so
    // "é" finds "É" as "a" finds "A".
    for (const char* name : {"Key0", "Key1"}) {
        if (TAnyFieldParam* p = db.Params().FindWhereParam(QLatin1String(name)))
            p->VariantValue = TxNoteSearchText::Fold(p->VariantValue.toString());
    }
    // Only the title is fitted to its column; a pattern that cannot fit becomes NULL and matches
    // no title.
    if (TAnyFieldParam* title = db.Params().FindWhereParam(QStringLiteral("Key0")))
        title->VariantValue = FitLikeValueToColumn(title->VariantValue.toString(), TEntity_007_Article::TitleMaxLength);
    db.AddSqlText(kOrderByID);
    return db;
}

// AFound and AAllArticleIDs must both be ascending: the run building walks them together. No found
// note gives "where 1=2", which lists nothing but keeps the statement's columns.
TAnyDB_Firedac T007NoteStore::List_ByIDs(const std::vector<int>& AFound, const std::vector<int>& AAllArticleIDs) const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(QStringLiteral("Select * from t_007_Article"));
    if (AFound.empty()) {
        db.SetSqlNewLine(QStringLiteral("where 1=2"));
        db.AddSqlText(kOrderByID);
        return db;
    }
    db.SetSqlNewLine(QStringLiteral("where 1=1"));
    // Runs of notes that follow one another among all notes.
    struct TRun {
        int First, Last;
    };
    std::vector<TRun> runs;
    size_t at = 0;
    // A found note joins the last run when the note just before it among all notes is that run's
    // last, so no unfound note lies between. Example: all {1,2,5,9}, found {1,2,5}: 1 opens {1,1};
    // 2 follows 1; 5 follows 2; one run "between 1 and 5", since 3 and 4 do not exist among all
    // notes.
    for (const int id : AFound) {
        while (at < AAllArticleIDs.size() && AAllArticleIDs[at] < id)
            ++at;
        // A found identifier missing from AAllArticleIDs fails the equality test and always opens
        // a run of its own.
        const bool follows = !runs.empty() && at > 0 && at < AAllArticleIDs.size() && AAllArticleIDs[at] == id
                             && AAllArticleIDs[at - 1] == runs.back().Last;
        if (follows)
            runs.back().Last = id;
        else
            runs.push_back({id, id});
    }
    constexpr size_t kMaxListedRuns = 2000;
    QStringList terms;
    // Lone identifiers are gathered into "in" lists of at most 1000 each; runs longer than one
    // become "between" terms. All terms are joined with "or".
    if (runs.size() <= kMaxListedRuns) {
        // Few runs: the key's index finds each row.
        QStringList single;
        auto flush = [&] {
            if (!single.isEmpty())
                terms << QStringLiteral("ArticleID in (%1)").arg(single.join(u','));
            single.clear();
        };
        for (const TRun& r : runs) {
            if (r.First == r.Last) {
                single << QString::number(r.First);
                if (single.size() == 1000)   // the engine takes at most 1500 values in one list
                    flush();
            } else {
                terms << QStringLiteral("ArticleID between %1 and %2").arg(r.First).arg(r.Last);
            }
        }
        flush();
    } else {
        // Many scattered notes: a bit per identifier, six to a character ("@" + bits), read by
        // the statement for every row in the span; no note content is read.
        constexpr int kIDsPerMap = 30000 * 6;
        // Each map covers at most kIDsPerMap identifiers starting at its first found one (low),
        // which is 30000 characters, the varchar length the statement casts to. A map ends before
        // the first found identifier that is kIDsPerMap or more above low.
        size_t i = 0;
        int part = 0;
        while (i < AFound.size()) {
            const int low = AFound[i];
            QByteArray map;
            int high = low;
            // In 64 bits: notes of opposite signs lie further apart than an int reaches.
            for (; i < AFound.size() && qint64(AFound[i]) - low < kIDsPerMap; ++i) {
                const int bit = static_cast<int>(qint64(AFound[i]) - low);
                // Characters are added as "@" (64, no bits set); each bit sets one of the low six
                // bits, so every character stays between 64 and 127.
                if (map.size() <= bit / 6)
                    map.append(bit / 6 + 1 - map.size(), '@');
                // Example: low 100, found 100 and 107: bit 0 gives "A" in character 0; bit 7 sets
                // bit 1 of character 1, giving "B"; the map is "AB".
                map[bit / 6] = static_cast<char>(map.at(bit / 6) | (1 << (bit % 6)));
                high = AFound[i];
            }
            const QString n = QString::number(part++);
            // The statement reverses the encoding. For row 107 with the map "AB": (107-100)/6+1 =
            // 2 picks "B", 66-64 = 2, 1 shifted by mod(7,6)=1 is 2, and 2 and 2 is not 0, so the
            // row is listed; row 103 picks "A", 1 and 8 is 0, so it is not. Low/High keep every
            // row inside the map's span.
            terms << QStringLiteral("(ArticleID between :Low%1 and :High%1 and bin_and(ascii_val(substring("
                                    "cast(:Map%1 as varchar(30000) character set octets) from "
                                    "(ArticleID - cast(:Base%1 as integer)) / 6 + 1 for 1)) - 64, "
                                    "bin_shl(1, mod(ArticleID - cast(:Shift%1 as integer), 6))) <> 0)")
                         .arg(n);
            // Low, Base and Shift carry the same value; each name occurs once in the term's text.
            db.AddWhereParam(QStringLiteral("Low") + n, low);
            db.AddWhereParam(QStringLiteral("High") + n, high);
            db.AddWhereParam(QStringLiteral("Base") + n, low);
            db.AddWhereParam(QStringLiteral("Shift") + n, low);
            db.AddWhereParam(QStringLiteral("Map") + n, map);
        }
    }
    db.SetSqlNewLine(QStringLiteral(" and (") + terms.join(QStringLiteral(" or ")) + QStringLiteral(")"));
    db.AddSqlText(kOrderByID);
    return db;
}

// Falls back to the LIKE statement whenever there is no NoteSearch or Find answers false; only a
// successful Find replaces it with the identifier listing.
TAnyDB_Firedac T007NoteStore::List_Search(const QString& AKey) const
{
    TAnyDB_Firedac statement = List_ByKey(AKey);
    std::vector<int> found, all;
    if (NoteSearch && NoteSearch->Find(statement, found, all))
        return List_ByIDs(found, all);
    return statement;
}

// Answers two statements: the key search reading ArticleID alone, with the same parameters, and
// every note's identifier in ascending order.
QList<QPair<QString, TFbParams>> T007NoteStore::SearchIDs_Statements(const QString& AKey) const
{
    TAnyDB_Firedac search = List_ByKey(AKey);
    QStringList lines = search.SqlLines();
    // The same statement, reading only the identifiers.
    lines[0] = QStringLiteral("Select ArticleID from t_007_Article");
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return {{text, search.BuildBoundParams()},
            {QStringLiteral("select ArticleID from t_007_Article order by ArticleID"), TFbParams()}};
}

// WatchEdits runs before the dataset opens, as in OpenForModify and OpenForAdd.
bool T007NoteStore::Open(TAnyDB_Firedac& AListing, TDataSet* AQuery, TDbError* AError)
{
    WatchEdits(AQuery);
    return TStoreBase::Open(AListing, AQuery, AError);
}

// Shortens a LIKE value too long for a column of AColumnChars characters by merging runs of "%",
// which match the same texts as one "%". Example: "%%ab%%" for 4 characters becomes "%ab%". When
// even the merged value is longer, an invalid QVariant is answered, which acts as NULL.
QVariant T007NoteStore::FitLikeValueToColumn(const QString& APattern, int AColumnChars)
{
    if (APattern.size() <= AColumnChars)
        return APattern;
    QString merged;
    merged.reserve(APattern.size());
    for (const QChar c : APattern) {
        if (c == u'%' && merged.endsWith(u'%'))
            continue;
        merged += c;
    }
    if (merged.size() <= AColumnChars)
        return merged;
    return QVariant();
}

// Without a database the error comes from a fresh statement's LastError.
bool T007NoteStore::Load_ByID(int AArticleID, T007Article& AArticle, TDbError* AError) const
{
    if (!FDatabase) {
        Keep(AError, Statement().LastError());
        return false;
    }
    return AArticle.LoadSingleRecord_ByID(*FDatabase, kSelect, KeyFieldName(), AArticleID, AError);
}

bool T007NoteStore::OpenForModify(TDataSet* AQuery, int AArticleID, TDbError* AError) const
{
    WatchEdits(AQuery);
    return OpenOneRow(AQuery, QStringLiteral("select * from t_007_Article where ArticleID=:ArticleID"), KeyFieldName(),
                      AArticleID, QStringLiteral("该文档已经不存在。"), AError);
}

bool T007NoteStore::OpenForAdd(TDataSet* AQuery, TDbError* AError) const
{
    WatchEdits(AQuery);
    return OpenForAppend(AQuery, TableName(), AError);
}

// Answers 0 on failure, with AError filled; a number counts only when it is above 0 and no error
// was recorded.
int T007NoteStore::GetNextArticleID(TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    // From the database's generator: two programs adding notes to a shared notebook at the same
    // moment never get the same number, and a deleted note's number is never given out again.
    const int id = db.GetNextKeyID_FromGenerator(ArticleGeneratorName(), TableName(), KeyFieldName());
    if (id > 0 && db.LastError().Kind == TDbErrorKind::None)
        return id;
    KeepFailure(AError, db, QStringLiteral("无法取得新文档的编号。"));
    return 0;
}

// Answers true without writing when the dataset is closed, not in edit or insert, or in an edit
// that changed nothing. AGroupIDForNew is used only for an insert.
bool T007NoteStore::PostCurrentRow(TDataSet* AQuery, int AGroupIDForNew, TDateTime ANow, TDbError* AError) const
{
    if (!AQuery || !AQuery->Active())
        return true;
    const TDataSetState state = AQuery->State();
    if (state != dsEdit && state != dsInsert)
        return true;
    // Nothing changed: nothing to write, and no new time stamp.
    if (state == dsEdit && !AQuery->Modified())
        return true;
    // What the write fills in is put back when it fails, so the list never shows an identifier or
    // a time for a change that did not reach the database.
    const QStringList stamped = state == dsInsert
        ? QStringList{KeyFieldName(), QStringLiteral("GroupID"), QStringLiteral("CreationDateTime"),
                      QStringLiteral("UpdateDateTime")}
        : QStringList{QStringLiteral("UpdateDateTime")};
    // The stamped fields' values before the write, in the same order as stamped, so they can be
    // put back one for one.
    QList<QVariant> before;
    for (const QString& name : stamped)
        before << AQuery->FieldByName(name)->AsVariant();
    if (state == dsInsert) {
        // A failed number leaves the row untouched: nothing has been stamped yet.
        const int id = GetNextArticleID(AError);
        if (id <= 0)
            return false;
        AQuery->FieldByName(KeyFieldName())->SetAsInteger(id);
        AQuery->FieldByName(QStringLiteral("GroupID"))->SetAsInteger(AGroupIDForNew);
        AQuery->FieldByName(QStringLiteral("CreationDateTime"))->SetAsDateTime(ANow);
    }
    AQuery->FieldByName(QStringLiteral("UpdateDateTime"))->SetAsDateTime(ANow);
    if (AQuery->Post()) {
        // The key is read after the post, so an inserted note reports the number it was just
        // given.
        T007NoteSearch::NoteChanged(AQuery->FieldByName(KeyFieldName())->AsInteger());
        return true;
    }
    Keep(AError, PostError(AQuery));
    // Restored only while the row is still being edited; a dataset that left edit or insert is not
    // touched.
    if (AQuery->Active() && (AQuery->State() == dsEdit || AQuery->State() == dsInsert)) {
        for (int i = 0; i < stamped.size(); ++i)
            AQuery->FieldByName(stamped.at(i))->SetValue(before.at(i));
    }
    return false;
}

// A version conflict is reported first, then a lost connection; anything else is a statement
// error, with a fixed text when the dataset gave none.
TDbError T007NoteStore::PostError(TDataSet* AQuery) const
{
    if (AQuery->LastPostConflicted())
        return TDbError(TDbErrorKind::Conflict, QStringLiteral("这篇文档在您编辑期间已被其他人修改并保存。"));
    const QString text = AQuery->LastError().isEmpty() ? QStringLiteral("保存被拒绝。") : AQuery->LastError();
    if (FDatabase && AQuery->Connection() && AQuery->Connection()->ConnectionLost())
        return TDbError(TDbErrorKind::ConnectionLost, FDatabase->ConnectionMessage(text));
    return TDbError(TDbErrorKind::Statement, text);
}

// Registers the edit version field and the Title and Content columns with the dataset; a null
// dataset is ignored.
void T007NoteStore::WatchEdits(TDataSet* AQuery)
{
    if (AQuery)
        AQuery->SetRowVersion(EditVersionFieldName(), {QStringLiteral("Title"), QStringLiteral("Content")});
}

// AStored is reset first, so a missing note answers true with Found false. A NULL UpdateDateTime
// reads as 0.
bool T007NoteStore::ReadStoredText(int AArticleID, T007StoredText& AStored, TDbError* AError) const
{
    AStored = T007StoredText();
    TAnyDB_Firedac db = Statement();
    TFbRows rows;
    db.AddWhereParam(KeyFieldName(), AArticleID);
    if (!db.DoSelect_Rows(QStringLiteral("select Title, Content, GroupID, EditVersion, UpdateDateTime "
                                         "from t_007_Article where ArticleID=:ArticleID"),
                          rows)) {
        Keep(AError, db.LastError());
        return false;
    }
    if (rows.Rows.isEmpty())
        return true;
    const auto& r = rows.Rows.first();
    AStored.Found = true;
    AStored.Title = r.value(0).toString();
    AStored.Content = r.value(1).toString();
    AStored.GroupID = r.value(2).toInt();
    AStored.EditVersion = r.value(3).toInt();
    AStored.UpdateDateTime = r.value(4).isNull() ? 0 : r.value(4).toDouble();
    return true;
}

// Answers false only when the read fails. A note deleted elsewhere counts as changed; a column the
// dataset lacks is skipped, and two NULLs count as equal.
bool T007NoteStore::IsCurrentRowChangedElsewhere(TDataSet* AQuery, bool& AChanged, TDbError* AError) const
{
    AChanged = false;
    if (!AQuery || !AQuery->Active() || AQuery->IsEmpty())
        return true;
    const int id = AQuery->FieldByName(KeyFieldName())->AsInteger();
    TAnyDB_Firedac db = Statement();
    TFbRows rows;
    db.AddWhereParam(KeyFieldName(), id);
    // The short columns only: the text changes with the edit version.
    const QStringList columns{QStringLiteral("GroupID"), QStringLiteral("Title"), QStringLiteral("Flag"),
                              QStringLiteral("UpdateDateTime"), EditVersionFieldName()};
    if (!db.DoSelect_Rows(QStringLiteral("select %1 from t_007_Article where ArticleID=:ArticleID")
                              .arg(columns.join(QStringLiteral(", "))),
                          rows)) {
        Keep(AError, db.LastError());
        return false;
    }
    if (rows.Rows.isEmpty()) {
        AChanged = true;
        return true;
    }
    const auto& stored = rows.Rows.first();
    for (int i = 0; i < columns.size(); ++i) {
        const TField* f = AQuery->FindField(columns.at(i));
        if (!f)
            continue;
        const QVariant mine = f->IsNull() ? QVariant() : f->AsVariant();
        const QVariant theirs = stored.value(i);
        const bool bothNull = (mine.isNull() || !mine.isValid()) && (theirs.isNull() || !theirs.isValid());
        if (bothNull)
            continue;
        // Index 3 is UpdateDateTime in columns: compared as numbers within 1e-9, the others by
        // their text.
        if (i == 3) {
            if (qAbs(mine.toDouble() - theirs.toDouble()) > 1e-9)
                AChanged = true;
        } else if (mine.toString() != theirs.toString()) {
            AChanged = true;
        }
    }
    return true;
}

bool T007NoteStore::KeepMine(TDataSet* AQuery, const T007StoredText& AStored, TDateTime ANow, TDbError* AError) const
{
    if (!AQuery || AQuery->State() != dsEdit) {
        Keep(AError, TDbError(TDbErrorKind::Statement, QStringLiteral("没有正在编辑的文档。")));
        return false;
    }
    if (!AStored.Found) {
        Keep(AError, TDbError(TDbErrorKind::NotFound, QStringLiteral("该文档已经不存在。")));
        return false;
    }
    // Written over exactly the version the user was shown: a third save in between is a new
    // conflict, never silently overwritten.
    if (!AQuery->FieldByName(EditVersionFieldName())->SetAsInteger(AStored.EditVersion)) {
        Keep(AError, TDbError(TDbErrorKind::Statement, AQuery->LastError()));
        return false;
    }
    // The row is in edit, so the group argument is unused.
    return PostCurrentRow(AQuery, 0, ANow, AError);
}

// Drops the local edits and reloads the stored row; a closed dataset answers true.
bool T007NoteStore::KeepTheirs(TDataSet* AQuery, TDbError* AError)
{
    if (!AQuery || !AQuery->Active())
        return true;
    AQuery->Cancel();
    if (AQuery->RefreshRecord())
        return true;
    Keep(AError, TDbError(TDbErrorKind::Statement, AQuery->LastError()));
    return false;
}

int T007NoteStore::SaveMineAsNew(TDataSet* AQuery, TDateTime ANow, TDbError* AError) const
{
    if (!AQuery || !AQuery->Active() || AQuery->IsEmpty()) {
        Keep(AError, TDbError(TDbErrorKind::Statement, QStringLiteral("没有正在编辑的文档。")));
        return 0;
    }
    // The copy takes the edited group, title (cut to the column's length), content and flag, with
    // both times set to ANow.
    TAnyDB_Firedac db = Statement();
    db.AddInParam(QStringLiteral("GroupID"), AQuery->FieldByName(QStringLiteral("GroupID"))->AsInteger());
    db.AddInParam(QStringLiteral("Title"),
                  AQuery->FieldByName(QStringLiteral("Title"))->AsString().left(TEntity_007_Article::TitleMaxLength));
    db.AddInParam(QStringLiteral("Content"), AQuery->FieldByName(QStringLiteral("Content"))->AsString());
    db.AddInParam(QStringLiteral("Flag"), AQuery->FieldByName(QStringLiteral("Flag"))->AsInteger());
    db.AddInParam(QStringLiteral("CreationDateTime"), ANow);
    db.AddInParam(QStringLiteral("UpdateDateTime"), ANow);
    const int id = db.DoInsert_ReturnGeneratedID(TableName(), KeyFieldName(), ArticleGeneratorName());
    if (id <= 0) {
        Keep(AError, db.LastError());
        return 0;
    }
    T007NoteSearch::NoteChanged(id);
    // The user's text is safe in the new note: the row shows the stored one again.
    KeepTheirs(AQuery, AError);
    return id;
}

// An edit already under way is left in edit on failure, so its other changes are kept; only an
// edit opened here is cancelled. Flag is not part of the search text, so no NoteChanged follows.
bool T007NoteStore::WriteFlag(TDataSet* AQuery, int AFlagID, TDbError* AError)
{
    const bool wasBrowsing = AQuery->State() == dsBrowse;
    AQuery->Edit();
    if (AQuery->FieldByName(QStringLiteral("Flag"))->SetAsInteger(AFlagID) && AQuery->Post())
        return true;
    Keep(AError, TDbError(TDbErrorKind::Statement, AQuery->LastError()));
    if (wasBrowsing)
        AQuery->Cancel();
    return false;
}

bool T007NoteStore::MoveToGroup(int AArticleID, int AGroupID, TDbError* AError) const
{
    return TGroupStore(FDatabase).MoveRecordToGroup(TableName(), KeyFieldName(), AArticleID, AGroupID, AError);
}

bool T007NoteStore::WriteText(int AArticleID, const QString& AFieldName, const QString& AValue, TDateTime ANow,
                              TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    // Any field name other than Content (in any case) writes Title, cut to the column's length.
    const bool content = AFieldName.compare(QLatin1String("Content"), Qt::CaseInsensitive) == 0;
    // A new edit version as every save of the text makes: another program's checked save of what
    // it read before this write then asks instead of writing over it.
    db.SetSqlText(QStringLiteral("update %1 set %2=:%2, UpdateDateTime=:UpdateDateTime, "
                                 "%3=coalesce(%3, 0) + 1")
                      .arg(TableName(), content ? QStringLiteral("Content") : QStringLiteral("Title"),
                           EditVersionFieldName()));
    if (content)
        db.AddInParam_Memo(QStringLiteral("Content"), AValue);
    else
        db.AddInParam(QStringLiteral("Title"), AValue.left(TEntity_007_Article::TitleMaxLength));
    db.AddInParam(QStringLiteral("UpdateDateTime"), ANow);
    db.AddWhereParam(KeyFieldName(), AArticleID);
    // A successful update that touched no row means the note is gone, reported as NotFound.
    const bool ok = db.DoUpdate();
    if (ok && db.LastUpdateRowCount > 0) {
        T007NoteSearch::NoteChanged(AArticleID);
        return true;
    }
    Keep(AError, ok ? TDbError(TDbErrorKind::NotFound, QStringLiteral("该文档已经不存在。")) : db.LastError());
    return false;
}

// ---- what the search index reads ----

namespace {

// NULL or invalid gives an invalid QVariant, which the index records as a NULL column; byte arrays
// are decoded as UTF-8.
QVariant TextValue(const QVariant& AValue)
{
    if (AValue.isNull() || !AValue.isValid())
        return QVariant();
    if (AValue.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(AValue.toByteArray());
    return AValue.toString();
}

} // namespace

// gen_id with increment 0 reads the generator's current value without moving it. A NULL answer
// counts as failure.
bool T007NoteStore::ReadTextGeneration(TFbConnection& AConnection, qint64& AGeneration)
{
    QVariant value;
    if (!AConnection.SelectScalar(QStringLiteral("select gen_id(G_007_ARTICLE_TEXT, 0) from rdb$database"), {}, value)
        || value.isNull())
        return false;
    AGeneration = value.toLongLong();
    return true;
}

// Answers true only when the trigger's row exists, with AActive set when its inactive flag is 0 or
// NULL. A failed read fills AError; a missing trigger answers false and leaves AError as it was.
bool T007NoteStore::HasTextTrigger(TFbConnection& AConnection, bool& AActive, TDbError& AError)
{
    AActive = false;
    QVariant inactive;
    if (!AConnection.SelectScalar(QStringLiteral("select coalesce(rdb$trigger_inactive, 0) from rdb$triggers "
                                                 "where rdb$trigger_name = 'T_007_ARTICLE_TEXT'"),
                                  {}, inactive)) {
        AError = TDbError(TDbErrorKind::Schema, AConnection.LastError());
        return false;
    }
    AActive = inactive.isValid() && !inactive.isNull() && inactive.toInt() == 0;
    return inactive.isValid() && !inactive.isNull();
}

bool T007NoteStore::ReadNoteCounts(TFbConnection& AConnection, T007NoteCounts& ACounts)
{
    TFbRows rows;
    // On an empty table max and min are NULL and both read as 0.
    if (!AConnection.Select(QStringLiteral("select count(*), max(ArticleID), min(ArticleID) from t_007_Article"), {},
                            rows)
        || rows.Rows.isEmpty())
        return false;
    const auto& row = rows.Rows.at(0);
    ACounts.Count = row.at(0).toInt();
    ACounts.MaxArticleID = row.at(1).toInt();
    ACounts.MinArticleID = row.at(2).isNull() ? 0 : row.at(2).toLongLong();
    return true;
}

// Keyset paging: at most ACount notes with identifiers above AAfterArticleID, ascending. Passing
// the last identifier of one batch gives the next; an empty batch with true means no more notes.
bool T007NoteStore::ReadTextBatch(TFbConnection& AConnection, int AAfterArticleID, int ACount,
                                  std::vector<T007NoteText>& ANotes)
{
    ANotes.clear();
    TFbRows rows;
    if (!AConnection.Select(QStringLiteral("select first %1 ArticleID, Title, Content from t_007_Article "
                                           "where ArticleID > :LastID order by ArticleID")
                                .arg(ACount),
                            TFbParams{{QStringLiteral("LastID"), AAfterArticleID}}, rows))
        return false;
    ANotes.reserve(rows.Rows.size());
    for (const auto& row : rows.Rows)
        ANotes.push_back({row.at(0).toInt(), TextValue(row.at(1)), TextValue(row.at(2))});
    return true;
}

// A missing note answers true with AFound false; ANote is then left as it was.
bool T007NoteStore::ReadNoteText(TFbConnection& AConnection, int AArticleID, bool& AFound, T007NoteText& ANote)
{
    AFound = false;
    TFbRows rows;
    if (!AConnection.Select(QStringLiteral("select Title, Content from t_007_Article where ArticleID=:ArticleID"),
                            TFbParams{{QStringLiteral("ArticleID"), AArticleID}}, rows))
        return false;
    if (rows.Rows.isEmpty())
        return true;
    AFound = true;
    ANote = {AArticleID, TextValue(rows.Rows.at(0).at(0)), TextValue(rows.Rows.at(0).at(1))};
    return true;
}

// A null connection or a failed read gives an empty identity and a schema error; otherwise the
// first row's value, trimmed.
QString T007NoteStore::ReadNotebookIdentity(TFbConnection* AConnection, TDbError* AError)
{
    QVariant identity;
    if (!AConnection
        || !AConnection->SelectScalar(QStringLiteral("select first 1 NOTEBOOKID from T_007_NOTEBOOK"), {}, identity)) {
        Keep(AError, TDbError(TDbErrorKind::Schema, AConnection ? AConnection->LastError() : QString()));
        return QString();
    }
    return identity.toString().trimmed();
}
