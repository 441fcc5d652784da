#pragma once

#include "data/store_base.h"
#include "util/tdatetime.h"

#include <QStringList>
#include <QVariant>

class T006RedPacketFriend;
class T006RedPacketFriendList;
class TDataSet;

// Every statement of the gift-money ledger: the friend and gift listings, the friend cache, the
// rows the dialogs edit, new identifiers and the occasions already used. Statements are made per
// call; errors come back as values.
class T006RedPacketStore : public TStoreBase {
public:
    using TStoreBase::TStoreBase;

    static QString FriendTableName() { return QStringLiteral("t_006_RedPacket_Friend"); }
    static QString FriendKeyFieldName() { return QStringLiteral("FriendID"); }
    static QString InOutTableName() { return QStringLiteral("t_006_RedPacket_InOut"); }
    static QString InOutKeyFieldName() { return QStringLiteral("InOutID"); }


    // ---- friends ----
    // Listings in name order.
    TAnyDB_Firedac Friends_All() const;
    TAnyDB_Firedac Friends_ByGroupID(int AGroupID) const;
    // Name, address, telephone or remark containing the whole key, letters A-Z in either case
    // (TAnyDB::AddSQLText_And_Likes): spaces and one "%" at either end are dropped, "%" and "_"
    // inside stay wildcards.
    TAnyDB_Firedac Friends_ByKey(const QString& AKey) const;
    // A LIKE value "%key%" cut to a column of AColumnChars characters: the key loses its end.
    static QString FitSearchValue(const QString& AValue, int AColumnChars);

    // Every friend into the cache, in the order the database gives them.
    bool LoadFriends(T006RedPacketFriendList& AList, TDbError* AError = nullptr) const;
    bool Friend_Load_ByID(int AFriendID, T006RedPacketFriend& AFriend, TDbError* AError = nullptr) const;
    // An empty query on the friend table with one new row of empty values.
    bool Friend_OpenForAdd(TDataSet* AQuery, TDbError* AError = nullptr) const;
    // The friend's row; kind NotFound when it is gone.
    bool Friend_OpenForModify(TDataSet* AQuery, int AFriendID, TDbError* AError = nullptr) const;
    // One above the largest FriendID of the friends and of the gifts, so a deleted friend's
    // identifier is never given to a new one while gifts carry it. 0 (with AError) when either
    // table cannot be read.
    int GetNextFriendID(TDbError* AError = nullptr) const;
    // The gifts carrying the friend; -1 when they cannot be counted.
    int GiftCountOfFriend(int AFriendID) const;

    // ---- gifts ----
    // Listings in day order (then identifier).
    TAnyDB_Firedac Gifts_All() const;
    TAnyDB_Firedac Gifts_ByDateRange(TDateTime SS, TDateTime EE) const;
    TAnyDB_Firedac Gifts_ByFriendID(int AFriendID) const;
    TAnyDB_Firedac Gifts_ByReason(const QString& AReason, bool AIsIn) const;
    // The gift query opened without rows.
    bool Gifts_OpenNoRecord(TDataSet* AQuery, TDbError* AError = nullptr) const;
    bool Gift_OpenForAdd(TDataSet* AQuery, TDbError* AError = nullptr) const;
    bool Gift_OpenForModify(TDataSet* AQuery, int AInOutID, TDbError* AError = nullptr) const;
    int GetNextInOutID(TDbError* AError = nullptr) const;
    // The occasions already used for one direction, the empty one included, sorted ignoring
    // letter case.
    QStringList Reasons(bool AIsIn) const;

};
