/*
 * Fills the friend cache after the base class's start-up data, but only when the cache exists, and
 * leaves table upgrades to the ledger's schema.
 */
#include "kiblets/006/kiblet_hook_006.h"

#include "kiblets/006/red_packet_friend.h"
#include "kiblets/006/schema_006.h"

void TKibletInterface_006_RedPacket::InitGlobalData()
{
    TKibletInterface::InitGlobalData();
    if (RedPacketFriends)
        RedPacketFriends->LoadRecords_All();
}

bool TKibletInterface_006_RedPacket::TryUpdateDatabaseStruct(TFbConnection* AConnection, TDbError& AError)
{
    return T006DatabaseUpdate::AlterStruct_All(AConnection, AError);
}
