/*
 * Describes the friend row's fields for the entity reader, and fills single friends and the friend
 * list through T006RedPacketStore, each call on a store built for the given database. Lookups by
 * identifier are linear scans of the cache.
 */
#include "kiblets/006/red_packet_friend.h"

#include "host/globals.h"
#include "kiblets/006/red_packet_store.h"

const TEntityClass& TEntity_006_RedPacketFriend::EntityClass()
{
    // Built once, on first use, and shared by every friend through ClassTable.
    static const TEntityClass table{
        QStringLiteral("TEntity_006_RedPacketFriend"),
        nullptr,
        {EntityField("FriendID", emtInteger, &TEntity_006_RedPacketFriend::FriendID),
         EntityField("GroupID", emtInteger, &TEntity_006_RedPacketFriend::GroupID),
         EntityField("FriendName", emtText, &TEntity_006_RedPacketFriend::FriendName),
         EntityField("FriendAddress", emtText, &TEntity_006_RedPacketFriend::FriendAddress),
         EntityField("FriendPhoneNumbers", emtText, &TEntity_006_RedPacketFriend::FriendPhoneNumbers)}};
    return table;
}

bool T006RedPacketFriend::Load_ByID(const TAnyDB_Firedac_Firebird* ADatabase, int AFriendID, TDbError* AError)
{
    return T006RedPacketStore(ADatabase).Friend_Load_ByID(AFriendID, *this, AError);
}

bool T006RedPacketFriendList::LoadRecords_All(const TAnyDB_Firedac_Firebird* ADatabase, TDbError* AError)
{
    // Cleared here as well as in LoadFriends, so a failed read leaves the list empty.
    FItems.clear();
    return T006RedPacketStore(ADatabase).LoadFriends(*this, AError);
}

bool T006RedPacketFriendList::LoadRecords_All()
{
    return LoadRecords_All(AnyDB);
}

T006RedPacketFriend* T006RedPacketFriendList::Find_ByFriendID(int AFriendID) const
{
    for (const auto& f : FItems) {
        // If an identifier repeats, the first match wins.
        if (f->FriendID == AFriendID)
            return f.get();
    }
    return nullptr;
}

QString T006RedPacketFriendList::GetFriendName_ByFriendID(int AFriendID) const
{
    const T006RedPacketFriend* f = Find_ByFriendID(AFriendID);
    return f ? f->FriendName : QString();
}
