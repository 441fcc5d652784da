#include "kiblets/006/kiblet_006.h"

#include "host/kiblet_interface.h"
#include "host/tab_modules.h"
#include "kiblets/006/form_red_packet_friend.h"
#include "kiblets/006/form_red_packet_in_out.h"
#include "kiblets/006/kiblet_hook_006.h"
#include "kiblets/006/red_packet_friend.h"

void RegisterKiblet_006()
{
    TKibletInterfaceFactory::RegisterClass(QStringLiteral("TKibletInterface_006_RedPacket"),
                                           [] { return new TKibletInterface_006_RedPacket; });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormRedPacketInOut"),
                                      [](QWidget* parent) { return new TFormRedPacketInOut(parent); });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormRedPacketFriend"),
                                      [](QWidget* parent) { return new TFormRedPacketFriend(parent); });
}

void CreateKibletObjects_006()
{
    CreateRedPacketGlobals();
}
