/*
 * Plugs kiblet 006 into the host: form classes registered by name with factories that build them
 * on the given parent, the friend list and run memory handed to the program context, and a new
 * hook for each call.
 */
#include "kiblets/006/kiblet_006.h"

#include "host/program_context.h"
#include "host/tab_modules.h"
#include "kiblets/006/form_red_packet_friend.h"
#include "kiblets/006/form_red_packet_in_out.h"
#include "kiblets/006/kiblet_hook_006.h"
#include "kiblets/006/red_packet_friend.h"

namespace {
T006RedPacketFriendList* GFriends = nullptr;
T006RunMemory* GMemory = nullptr;
} // namespace

// References to the pointers rather than copies, so readers see whatever GFriends and GMemory hold
// when used, and null before anything is stored in them.
T006RedPacketFriendList* const& RedPacketFriends = GFriends;
T006RunMemory* const& RedPacketMemory = GMemory;

void TKibletModule_006::RegisterClasses()
{
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormRedPacketInOut"),
                                      [](QWidget* parent) { return new TFormRedPacketInOut(parent); });
    TFormClassRegistry::RegisterClass(QStringLiteral("TFormRedPacketFriend"),
                                      [](QWidget* parent) { return new TFormRedPacketFriend(parent); });
}

void TKibletModule_006::CreateObjects(TProgramContext& AContext)
{
    AContext.AddObject(GFriends, new T006RedPacketFriendList);
    AContext.AddObject(GMemory, new T006RunMemory);
}

std::unique_ptr<TKibletInterface> TKibletModule_006::CreateHook() const
{
    return std::make_unique<TKibletInterface_006_RedPacket>();
}
