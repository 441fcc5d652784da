#pragma once

#include "data/entity_info.h"

#include <QString>

#include <memory>
#include <vector>

class TAnyDB_Firedac_Firebird;
struct TDbError;

// A row of the friend table "t_006_RedPacket_Friend", as the pickers and gift lists use it.
class TEntity_006_RedPacketFriend : public TMyEntityInfo {
public:
    int FriendID = 0;
    int GroupID = 0;
    QString FriendName;
    QString FriendAddress;
    QString FriendPhoneNumbers;

    static const TEntityClass& EntityClass();
    const TEntityClass* ClassTable() const override { return &EntityClass(); }
};

// A friend or relative.
class T006RedPacketFriend : public TEntity_006_RedPacketFriend {
public:
    // False (and the object unchanged) when there is no such friend.
    bool Load_ByID(const TAnyDB_Firedac_Firebird* ADatabase, int AFriendID, TDbError* AError = nullptr);
};

// The friends, owning. The program-wide one, RedPacketFriends, is the friend cache: every name
// shown beside a gift and every friend offered in the gift dialog comes from it.
class T006RedPacketFriendList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    T006RedPacketFriend* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Clear() { FItems.clear(); }

    // Empties the list and reads every friend in the order the database gives them. False (the
    // list left empty) when they cannot be read.
    bool LoadRecords_All(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError = nullptr);
    // The same on the program's database.
    bool LoadRecords_All();
    void Add(std::unique_ptr<T006RedPacketFriend> AFriend) { FItems.push_back(std::move(AFriend)); }

    T006RedPacketFriend* Find_ByFriendID(int AFriendID) const;
    QString GetFriendName_ByFriendID(int AFriendID) const;   // empty when not found

private:
    std::vector<std::unique_ptr<T006RedPacketFriend>> FItems;
};

// Remembered for the rest of the run (never stored): the group of the last friend added through
// the friend dialog, the occasion and the day of the last gift saved (0: none yet).
struct T006RunMemory {
    int LastFriendGroupID = 0;
    QString LastInOutReason;
    TDateTime LastBusinessDate = 0;
};

// The running ledger's friend list and what it remembers, made by its module (kiblet_006.h).
extern T006RedPacketFriendList* const& RedPacketFriends;
extern T006RunMemory* const& RedPacketMemory;
