/*
 * Keeps the program's list of live group views and passes each group change to every registered
 * view.
 */
#include "views/group_notice.h"

void TGroupNoticeList::Add(IGroupNotice* ANotice)
{
    // Null and already registered views are ignored, so each view is called at most once per
    // notice.
    if (ANotice && !FItems.contains(ANotice))
        FItems.append(ANotice);
}

// True when the view was registered.
bool TGroupNoticeList::TryRemoveItem(IGroupNotice* ANotice) { return FItems.removeAll(ANotice) > 0; }

template <class F>
void TGroupNoticeList::ForEach(F AFunction)
{
    // A view may go away while another one reacts; only views still registered are called.
    const QList<IGroupNotice*> snapshot = FItems;
    for (IGroupNotice* n : snapshot) {
        if (FItems.contains(n))
            AFunction(n);
    }
}

void TGroupNoticeList::Notify_AddGroup(int AGroupID)
{
    ForEach([AGroupID](IGroupNotice* n) { n->DoNotice_AddGroup(AGroupID); });
}

void TGroupNoticeList::Notify_DeleteGroup(int AGroupID)
{
    ForEach([AGroupID](IGroupNotice* n) { n->DoNotice_DeleteGroup(AGroupID); });
}

void TGroupNoticeList::Notify_RefreshAllGroups()
{
    ForEach([](IGroupNotice* n) { n->DoNotice_RefreshAllGroups(); });
}
