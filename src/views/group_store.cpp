/*
 * Reads and writes the group rows and the stored display order through the database held in
 * FDatabase. Each method checks first that a database is there. On failure it hands the error to
 * Keep with the caller's TDbError pointer and returns false, 0 or an empty text. Table and
 * generator names carry the program's application identifier. The order text lives in the
 * large-text table, and MergeOrderText wraps its read and write in a transaction that holds that
 * row.
 */
#include "views/group_store.h"

#include "data/any_db.h"
#include "data/dataset.h"
#include "data/fb_connection.h"
#include "data/large_text.h"
#include "host/kiblet_config.h"
#include "views/group.h"

QString TGroupStore::GroupTableName()
{
    return QStringLiteral("t_%1_Group").arg(TKibletUtils::MakeAppID00N(TKibletUtils::GetAppID_ByComplier()));
}

QString TGroupStore::GroupGeneratorName()
{
    return QStringLiteral("G_%1_GROUP_ID").arg(TKibletUtils::MakeAppID00N(TKibletUtils::GetAppID_ByComplier()));
}

bool TGroupStore::Insert(TGroup& AGroup, const QString& ARecordTable, TDbError* AError) const
{
    if (!FDatabase) {
        Keep(AError, NotConnected());
        return false;
    }
    TAnyDB_Firedac db = Statement();
    db.AddInParam(QStringLiteral("GroupName"), AGroup.GroupName);
    db.AddInParam(QStringLiteral("CategoryID"), AGroup.CategoryID);
    db.AddInParam(QStringLiteral("ParentGroupID"), AGroup.ParentGroupID);
    // A Kiblet whose schema has a group generator takes keys from it (unique among programs
    // sharing the database); the others keep the largest key plus one.
    const QString generator = GroupGeneratorName();
    // ARecordTable goes to either insert call. A key of 0 or less means the insert failed, and
    // AGroup keeps its old GroupID.
    const int key = Statement().ExistGenerator(generator)
        ? db.DoInsert_ReturnGeneratedID(GroupTableName(), QStringLiteral("GroupID"), generator, ARecordTable)
        : db.DoInsert_ReturnNewNextID(GroupTableName(), QStringLiteral("GroupID"), ARecordTable);
    if (key <= 0) {
        Keep(AError, db.LastError());
        return false;
    }
    AGroup.GroupID = key;
    return true;
}

bool TGroupStore::Update(const TGroup& AGroup, TDbError* AError) const
{
    // A key of 0 or less is never a stored group, so it is reported as NotFound without running a
    // statement.
    if (!FDatabase || AGroup.GroupID <= 0) {
        Keep(AError, FDatabase ? TDbError(TDbErrorKind::NotFound, QString()) : NotConnected());
        return false;
    }
    TAnyDB_Firedac db = Statement();
    db.AddInParam(QStringLiteral("GroupName"), AGroup.GroupName);
    db.AddInParam(QStringLiteral("CategoryID"), AGroup.CategoryID);
    db.AddInParam(QStringLiteral("ParentGroupID"), AGroup.ParentGroupID);
    if (!db.DoUpdate(GroupTableName(), QStringLiteral("GroupID"), AGroup.GroupID)) {
        Keep(AError, db.LastError());
        return false;
    }
    // A statement that ran but touched no row means the group row is gone. This is reported as
    // NotFound, apart from statement errors.
    if (db.LastUpdateRowCount >= 1)
        return true;
    Keep(AError, TDbError(TDbErrorKind::NotFound, QString()));
    return false;
}

bool TGroupStore::Delete(int AGroupID, TDbError* AError) const
{
    if (!FDatabase || AGroupID <= 0) {
        Keep(AError, FDatabase ? TDbError(TDbErrorKind::NotFound, QString()) : NotConnected());
        return false;
    }
    TAnyDB_Firedac db = Statement();
    if (db.DoDelete(GroupTableName(), QStringLiteral("GroupID"), AGroupID))
        return true;
    Keep(AError, db.LastError());
    return false;
}

bool TGroupStore::LoadByID(int AGroupID, TGroup& AGroup, TDbError* AError) const
{
    if (!FDatabase) {
        Keep(AError, NotConnected());
        return false;
    }
    return AGroup.LoadSingleRecord_ByID(*FDatabase,
                                        QStringLiteral("select * from %1 where GroupID=:GroupID").arg(GroupTableName()),
                                        QStringLiteral("GroupID"), AGroupID, AError);
}

bool TGroupStore::LoadAll(std::vector<std::unique_ptr<TGroup>>& AGroups, TDbError* AError) const
{
    // Unlike the other methods, loading also requires the connection to be open.
    if (!FDatabase || !FDatabase->IsConnected()) {
        Keep(AError, NotConnected());
        return false;
    }
    TAnyDB_Firedac db = Statement();
    std::unique_ptr<TDataSet> ds(
        db.DoSelect_DataSet(QStringLiteral("select * from %1 order by GroupID").arg(GroupTableName())));
    if (!ds || !ds->Active()) {
        Keep(AError, db.LastError());
        return false;
    }
    // Read everything first: a failure half-way leaves the caller's list as it was.
    std::vector<std::unique_ptr<TGroup>> loaded;
    if (!ds->IsEmpty()) {
        ds->First();
        while (!ds->Eof()) {
            auto g = std::make_unique<TGroup>();
            g->ReadFromDataset(ds.get(), AError);
            loaded.push_back(std::move(g));
            ds->Next();
        }
    }
    // The caller's list is replaced whole, not appended to; an empty table gives an empty list.
    AGroups = std::move(loaded);
    return true;
}

bool TGroupStore::MoveRecordToGroup(const QString& ARecordTable, const QString& AKeyFieldName, int AKeyID, int AGroupID,
                                    TDbError* AError) const
{
    if (!FDatabase) {
        Keep(AError, NotConnected());
        return false;
    }
    TAnyDB_Firedac db = Statement();
    db.AddInParam(QStringLiteral("GroupID"), AGroupID);
    // Only the GroupID column is set; the record is found by AKeyFieldName equal to AKeyID in
    // ARecordTable.
    const bool ok = db.DoUpdate(ARecordTable, AKeyFieldName, AKeyID);
    if (ok && db.LastUpdateRowCount > 0)
        return true;
    // A successful update that touched no row is NotFound with a message for the user; a failed
    // update passes on the statement's own error.
    Keep(AError, ok ? TDbError(TDbErrorKind::NotFound, QStringLiteral("记录已经不存在。")) : db.LastError());
    return false;
}

int TGroupStore::DependentRecordCount(const QString& ARecordTable, int AGroupID) const
{
    if (ARecordTable.isEmpty() || !FDatabase)
        return 0;
    TAnyDB_Firedac db = Statement();
    const int n = db.DoSelect_ScalarInt(
        QStringLiteral("select count(*) from %1 where %2=:N").arg(ARecordTable, QStringLiteral("GroupID")),
        QStringLiteral("N"), AGroupID);
    // Any result below 1 is returned as 0.
    return n > 0 ? n : 0;
}

QString TGroupStore::ReadOrderText() const
{
    // Without a database this is an empty text, the same as for a missing row.
    return FDatabase ? TLargeTextUtils::ReadFromDB(*FDatabase, GroupOrderLargeID) : QString();
}

bool TGroupStore::SaveOrderText(const QString& AText) const
{
    return FDatabase
        && TLargeTextUtils::SaveToDB(*FDatabase, GroupOrderLargeID, GroupOrderLargeName(), AText);
}

bool TGroupStore::MergeOrderText(const std::function<QString(const QString&)>& AMerge, TDbError* AError) const
{
    // The connection itself is needed because the transaction, commit and rollback are driven
    // here, not by single statements.
    TFbConnection* connection = FDatabase ? FDatabase->Connection() : nullptr;
    if (!connection || !connection->IsConnected()) {
        Keep(AError, NotConnected());
        return false;
    }
    QString failure;
    // Each failed try waited for another program's whole change: a few dozen tries only run out
    // when others keep changing the order without a pause.
    for (int attempt = 0; attempt < 40; ++attempt) {
        // Failing to start a transaction ends all tries at once, and its error is the one
        // reported.
        if (!connection->StartWaitingTransaction(10)) {
            failure = connection->LastError();
            break;
        }
        // Holds the row until the commit. Only a row that exists can be held: a missing one is
        // made empty first (a second program making it at the same time fails on the key), and
        // the merge starts again on it.
        TAnyDB_Firedac lock = FDatabase->Statement();
        lock.SetSqlText(QStringLiteral("update %1 set LargeName=LargeName where LargeID=:LargeID")
                            .arg(TLargeTextUtils::GetTableName()));
        lock.AddWhereParam(QStringLiteral("LargeID"), GroupOrderLargeID);
        const bool locked = lock.DoExecNonQuery();
        // The holding update reported false without an error kind, which is taken as no row to
        // hold. An empty row is inserted and committed, and the next try holds it.
        if (!locked && lock.LastError().Kind == TDbErrorKind::None) {
            TAnyDB_Firedac make = FDatabase->Statement();
            make.AddInParam(QStringLiteral("LargeID"), GroupOrderLargeID);
            make.AddInParam(QStringLiteral("LargeName"), GroupOrderLargeName());
            if (make.DoInsert(TLargeTextUtils::GetTableName()) && connection->Commit())
                continue;
        } else if (locked && SaveOrderText(AMerge(ReadOrderText())) && connection->Commit()) {
            return true;
        }
        failure = connection->LastError();
        const TFbFailure kind = connection->LastFailure();
        // Every failed try rolls back; only a conflict with another transaction is tried again,
        // and any other failure stops the loop.
        connection->Rollback();
        if (kind != TFbFailure::Conflict)
            break;
    }
    // After 40 conflicting tries or any other failure, the last connection error is reported as a
    // statement error.
    Keep(AError, TDbError(TDbErrorKind::Statement, failure));
    return false;
}
