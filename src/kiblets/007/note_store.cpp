#include "kiblets/007/note_store.h"

#include "data/dataset.h"
#include "data/field.h"
#include "kiblets/007/article.h"
#include "views/group_store.h"

namespace {

void Keep(TDbError* AError, const TDbError& AValue)
{
    if (AError)
        *AError = AValue;
}

const QString kSelect = QStringLiteral("select * from t_007_Article");
const QString kOrderByID = QStringLiteral("order by ArticleID");

} // namespace

TAnyDB_Firedac T007NoteStore::Statement() const
{
    return FDatabase ? FDatabase->Statement() : TAnyDB_Firedac(nullptr);
}

TAnyDB_Firedac T007NoteStore::Listing(const QStringList& ALines, const QList<QPair<QString, QVariant>>& AParams) const
{
    TAnyDB_Firedac db = Statement();
    for (const QString& line : ALines)
        db.SetSqlNewLine(line);
    for (const auto& p : AParams)
        db.AddWhereParam(p.first, p.second);
    return db;
}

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

TAnyDB_Firedac T007NoteStore::List_ByKey(const QString& AKey) const
{
    TAnyDB_Firedac db = Statement();
    db.SetSqlNewLine(QStringLiteral("Select * from t_007_Article"));
    db.SetSqlNewLine(QStringLiteral("where 1=1"));
    db.AddSQLText_And_Likes(QStringLiteral("Title,Content,,"), AKey.trimmed());
    if (TAnyFieldParam* title = db.Params().FindWhereParam(QStringLiteral("Key0")))
        title->VariantValue = FitLikeValueToColumn(title->VariantValue.toString(), TEntity_007_Article::TitleMaxLength);
    db.AddSqlText(kOrderByID);
    return db;
}

bool T007NoteStore::Open(TAnyDB_Firedac& AListing, TDataSet* AQuery, TDbError* AError)
{
    if (AListing.OpenDataSet(AQuery))
        return true;
    Keep(AError, AListing.LastError());
    return false;
}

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
    TAnyDB_Firedac db = Statement();
    if (!db.OpenDataSet(AQuery, QStringLiteral("select * from t_007_Article where ArticleID=:ArticleID"),
                        KeyFieldName(), AArticleID)) {
        Keep(AError, db.LastError());
        return false;
    }
    if (!AQuery->IsEmpty())
        return true;
    Keep(AError, TDbError(TDbErrorKind::NotFound, QStringLiteral("该文档已经不存在。")));
    return false;
}

bool T007NoteStore::OpenForAdd(TDataSet* AQuery, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    if (db.OpenDataSet_NoRecord_ThenAppend(AQuery, TableName()))
        return true;
    Keep(AError, db.LastError());
    return false;
}

int T007NoteStore::GetNextArticleID(TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    const int id = db.GetNextKeyID(TableName(), KeyFieldName());
    // A table that cannot be read gives 1 as if empty: that would collide, so it counts as failed.
    if (id > 0 && db.LastError().Kind == TDbErrorKind::None)
        return id;
    Keep(AError, db.LastError().IsError() ? db.LastError()
                                          : TDbError(TDbErrorKind::Statement, QStringLiteral("无法取得新文档的编号。")));
    return 0;
}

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
    QList<QVariant> before;
    for (const QString& name : stamped)
        before << AQuery->FieldByName(name)->AsVariant();
    if (state == dsInsert) {
        const int id = GetNextArticleID(AError);
        if (id <= 0)
            return false;
        AQuery->FieldByName(KeyFieldName())->SetAsInteger(id);
        AQuery->FieldByName(QStringLiteral("GroupID"))->SetAsInteger(AGroupIDForNew);
        AQuery->FieldByName(QStringLiteral("CreationDateTime"))->SetAsDateTime(ANow);
    }
    AQuery->FieldByName(QStringLiteral("UpdateDateTime"))->SetAsDateTime(ANow);
    if (AQuery->Post())
        return true;
    Keep(AError, TDbError(TDbErrorKind::Statement,
                          AQuery->LastError().isEmpty() ? QStringLiteral("保存被拒绝。") : AQuery->LastError()));
    if (AQuery->Active() && (AQuery->State() == dsEdit || AQuery->State() == dsInsert)) {
        for (int i = 0; i < stamped.size(); ++i)
            AQuery->FieldByName(stamped.at(i))->SetValue(before.at(i));
    }
    return false;
}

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
    if (AFieldName.compare(QLatin1String("Content"), Qt::CaseInsensitive) == 0)
        db.AddInParam_Memo(QStringLiteral("Content"), AValue);
    else
        db.AddInParam(QStringLiteral("Title"), AValue.left(TEntity_007_Article::TitleMaxLength));
    db.AddInParam(QStringLiteral("UpdateDateTime"), ANow);
    const bool ok = db.DoUpdate(TableName(), KeyFieldName(), AArticleID);
    if (ok && db.LastUpdateRowCount > 0)
        return true;
    Keep(AError, ok ? TDbError(TDbErrorKind::NotFound, QStringLiteral("该文档已经不存在。")) : db.LastError());
    return false;
}
