#pragma once

#include <QList>

// A view that wants to hear about group changes made anywhere in the program.
class IGroupNotice {
public:
    virtual ~IGroupNotice() = default;
    virtual void DoNotice_AddGroup(int AGroupID) = 0;
    virtual void DoNotice_DeleteGroup(int AGroupID) = 0;
    virtual void DoNotice_RefreshAllGroups() = 0;
};

// The live group views (not owned). The program-wide one is GroupNotices; every group tree adds
// itself when it is made and removes itself before it goes, so the list only holds live views.
class TGroupNoticeList {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    IGroupNotice* Items(int i) const { return FItems.at(i); }
    void Add(IGroupNotice* ANotice);
    bool TryRemoveItem(IGroupNotice* ANotice);
    bool Contains(IGroupNotice* ANotice) const { return FItems.contains(ANotice); }

    // Calls every registered view in registration order.
    void Notify_AddGroup(int AGroupID);
    void Notify_DeleteGroup(int AGroupID);
    void Notify_RefreshAllGroups();

private:
    template <class F>
    void ForEach(F AFunction);

    QList<IGroupNotice*> FItems;
};
