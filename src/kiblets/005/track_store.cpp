/*
 * Statements for the courier log table. Each call builds a fresh statement through Statement() or
 * Listing(). Failures come back as return values, with details kept in the optional AError.
 * Listings share one select and sort by TrackID.
 */
#include "kiblets/005/track_store.h"

#include "data/dataset.h"
#include "kiblets/005/wx_express_track.h"

#include <memory>

namespace {

const QString kSelect = QStringLiteral("select * from t_005_WxExpress_Track");
const QString kOrderByID = QStringLiteral("order by TrackID");

} // namespace

TAnyDB_Firedac T005TrackStore::List_All() const
{
    return Listing({kSelect, kOrderByID});
}

TAnyDB_Firedac T005TrackStore::List_ByDateRange(TDateTime SS, TDateTime EE) const
{
    // The range is half-open: SS is included and EE is excluded, so back-to-back ranges never list
    // a row twice.
    return Listing({kSelect, QStringLiteral("where CreationDateTime>=:SS and CreationDateTime<:EE"), kOrderByID},
                   {{QStringLiteral("SS"), SS}, {QStringLiteral("EE"), EE}});
}

int T005TrackStore::Insert(const TEntity_005_WxExpressTrack& ATrack, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    db.AddInParam(QStringLiteral("CompanyID"), ATrack.CompanyID);
    db.AddInParam(QStringLiteral("WayBillNo"), ATrack.WayBillNo);
    db.AddInParam(QStringLiteral("ReceiverAddress"), ATrack.ReceiverAddress);
    db.AddInParam(QStringLiteral("Freight"), ATrack.Freight);
    db.AddInParam(QStringLiteral("CreationDateTime"), ATrack.CreationDateTime);
    db.AddInParam(QStringLiteral("Remark"), ATrack.Remark);
    // An identifier of 0 or less means nothing was written; the statement's failure is then kept
    // in AError under the given caption.
    const int id = db.DoInsert_ReturnNewNextID(TableName(), KeyFieldName());
    if (id <= 0)
        KeepFailure(AError, db, QStringLiteral("寄件记录没有保存。"));
    return id;
}

bool T005TrackStore::Load_ByID(int ATrackID, T005WxExpressTrack& ATrack, TDbError* AError) const
{
    // Without a database, the error is taken from a fresh statement's LastError.
    if (!FDatabase) {
        Keep(AError, Statement().LastError());
        return false;
    }
    return ATrack.LoadSingleRecord_ByID(*FDatabase, kSelect, KeyFieldName(), ATrackID, AError);
}

bool T005TrackStore::Load_Last_ByCompanyID(int ACompanyID, T005WxExpressTrack& ATrack, TDbError* AError) const
{
    TAnyDB_Firedac db = Statement();
    // "first 1" with a descending TrackID order returns the courier's row with the highest
    // identifier.
    db.SetSqlNewLine(QStringLiteral("select first 1 * from t_005_WxExpress_Track"));
    db.SetSqlNewLine(QStringLiteral("where CompanyID=:CompanyID"));
    db.SetSqlNewLine(QStringLiteral("order by TrackID desc"));
    db.AddWhereParam(QStringLiteral("CompanyID"), ACompanyID);
    return ATrack.LoadFirstRecord(db, AError);
}

bool T005TrackStore::OpenForModify(TDataSet* AQuery, int ATrackID, TDbError* AError) const
{
    // A missing row is reported with the message that the record no longer exists.
    return OpenOneRow(AQuery, QStringLiteral("select * from t_005_WxExpress_Track where TrackID=:TrackID"),
                      KeyFieldName(), ATrackID, QStringLiteral("该寄件记录已经不存在。"), AError);
}
