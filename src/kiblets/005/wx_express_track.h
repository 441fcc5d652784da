#pragma once

#include "data/entity_info.h"

#include <QString>

class TAnyDB_Firedac_Firebird;
struct TDbError;

// A row of the courier log "t_005_WxExpress_Track".
class TEntity_005_WxExpressTrack : public TMyEntityInfo {
public:
    int TrackID = 0;
    int CompanyID = 0;
    QString WayBillNo;
    QString ReceiverAddress;   // as pasted; line breaks stored as CR LF
    double Freight = 0;        // no screen writes it
    TDateTime CreationDateTime = 0;
    QString Remark;

    // What the columns hold, in characters.
    static constexpr int WayBillNoMaxLength = 30;
    static constexpr int ReceiverAddressMaxLength = 200;
    static constexpr int RemarkMaxLength = 500;

    static const TEntityClass& EntityClass();
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

// One parcel: its log row and the message sent to WeChat for it.
class T005WxExpressTrack : public TEntity_005_WxExpressTrack {
public:
    // Inserts every field under the next identifier, which goes into TrackID. A value too long for
    // its column is refused before anything is written (kind Statement, a text for the user).
    bool DB_Insert(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError = nullptr);
    // False (and the object unchanged) when there is no such row.
    bool Load_ByID(const TAnyDB_Firedac_Firebird* ADatabase, int ATrackID, TDbError* AError = nullptr);
    // The courier's last logged parcel; false when it has none.
    bool Load_Last_ByCompanyID(const TAnyDB_Firedac_Firebird* ADatabase, int ACompanyID,
                               TDbError* AError = nullptr);

    // The message for WeChat, every line ended by CR LF; empty for an unknown courier.
    QString MakeText_WxCode() const;
    // The same after an empty line, with the remark at the end.
    QString MakeText_WxCodeWithRemark() const;

    // Why the row cannot be stored as it is (a waybill or receiver text longer than its column),
    // for the user; empty when it fits.
    QString TooLongText() const;

    static QString SfWarningLine();
};
