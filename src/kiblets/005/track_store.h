#pragma once

#include "data/store_base.h"
#include "util/tdatetime.h"

class T005WxExpressTrack;
class TDataSet;
class TEntity_005_WxExpressTrack;

// Every statement of the courier log: the listings of the log grid, one row, the courier's last
// row, the insert of a new parcel and the row a correction dialog edits. Statements are made per
// call; errors come back as values.
class T005TrackStore : public TStoreBase {
public:
    using TStoreBase::TStoreBase;

    static QString TableName() { return QStringLiteral("t_005_WxExpress_Track"); }
    static QString KeyFieldName() { return QStringLiteral("TrackID"); }

    // ---- listings, ready to open into the grid's query ----
    TAnyDB_Firedac List_All() const;
    // Rows created at or after SS and before EE.
    TAnyDB_Firedac List_ByDateRange(TDateTime SS, TDateTime EE) const;

    // ---- rows ----
    // The new row's identifier (one above the largest), 0 when it was not written.
    int Insert(const TEntity_005_WxExpressTrack& ATrack, TDbError* AError = nullptr) const;
    bool Load_ByID(int ATrackID, T005WxExpressTrack& ATrack, TDbError* AError = nullptr) const;
    bool Load_Last_ByCompanyID(int ACompanyID, T005WxExpressTrack& ATrack, TDbError* AError = nullptr) const;
    // The row into a dialog's query; kind NotFound when it is gone.
    bool OpenForModify(TDataSet* AQuery, int ATrackID, TDbError* AError = nullptr) const;

};
